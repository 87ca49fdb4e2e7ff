/*
 * Builds the rows of the full-header window and reads the time from a WhenWritten value.
 * fullHeaderLines takes key/value pairs from the extended header when it has fields, and otherwise
 * from six fields of the QWK record. It then cuts each "Key: value" into rows of the given width,
 * which makeFullHeaderWindow lists in a scrolling dialog.
 */
#include "reader/full_header.h"

#include <memory>

#include <algorithm>

#include "tv/string_collection.h"
#include "tv/tdialog.h"
#include "tv/tlistbox.h"
#include "tv/tscrollbar.h"
#include "tv/twindow.h"

namespace korvan {

std::vector<std::string> fullHeaderLines(const ExtendedHeader& x, const TMsgHdrRec& h, int width) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (x.fields.empty()) {
        fields = {{"From", h.FromName}, {"To", h.ToName}, {"Subject", h.Subject}, {"Date", h.MsgDate},
                  {"Time", h.MsgTime}, {"Number", std::to_string(h.QwkNumber)}};
    } else {
        // A message whose Utf8 flag is absent is decoded as if the flag were false.
        bool utf8 = x.utf8.value_or(false);
        for (const auto& [key, value] : x.fields) fields.emplace_back(key, headerTextCp437(value, utf8));
    }
    // At least 8 columns, so continuation rows take w-2 >= 6 characters and the loop always
    // advances; with width 10, "Subject: hello world" gives "Subject: h", "  ello wor" and "  ld".
    std::size_t w = static_cast<std::size_t>(std::max(width, 8));
    std::vector<std::string> rows;
    for (const auto& [key, value] : fields) {
        std::string row = key + ": " + value;
        rows.push_back(row.substr(0, w));
        for (std::size_t at = w; at < row.size(); at += w - 2) rows.push_back("  " + row.substr(at, w - 2));
    }
    return rows;
}

TWindow* makeFullHeaderWindow(const TRect& bounds, const ExtendedHeader& x, const TMsgHdrRec& h) {
    // A dialog's colours are those a list box is made for; it stays open
    // beside the message window until closed.
    auto* w = new TDialog(bounds, "Headers");
    w->flags |= wfGrow | wfZoom;
    TRect r = w->getExtent();
    r.grow(-1, -1);
    TScrollBar* bar = standardScrollBar(w, sbVertical | sbHandleKeyboard);
    auto* list = new TListBox(r, 1, bar);
    auto lines = std::make_unique<TStringCollection>(TStringCollection::unsorted());
    // The rows are cut one column narrower than the list itself.
    for (std::string& line : fullHeaderLines(x, h, r.b.x - r.a.x - 1)) lines->insert(std::move(line));
    list->newList(std::move(lines));
    w->insert(list);
    return w;
}

std::string whenWrittenTime(const std::string& whenWritten) {
    // yyyymmddhhmmss then a sign and four digits of the UTC offset.
    auto digits = [&](std::size_t from, std::size_t n) {
        if (whenWritten.size() < from + n) return false;
        for (std::size_t i = from; i < from + n; ++i)
            if (whenWritten[i] < '0' || whenWritten[i] > '9') return false;
        return true;
    };
    if (!digits(0, 14) || whenWritten.size() < 19 || (whenWritten[14] != '+' && whenWritten[14] != '-') ||
        !digits(15, 4))
        return {};
    // E.g. "19991231235959+0100" gives "23:59 +0100"; anything after the 19th character is
    // ignored.
    return whenWritten.substr(8, 2) + ":" + whenWritten.substr(10, 2) + " " + whenWritten.substr(14, 5);
}

}  // namespace korvan
