/*
 * Puts the library's colour dialog on KORVAN's five colour groups and keeps its selection as a
 * position record: selected group, group count, then one selected item per group. position() reads
 * that record from the dialog as it stands. setPosition() checks a stored record with
 * fittingPosition before applying it. The Save button hands the edited palette and the position to
 * the save callback, then closes the dialog as OK would.
 */
#include "app/colour_dialog.h"

#include "app/colour_scheme.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "ui/commands.h"

namespace korvan {

std::vector<TColorGroup> korvanColourGroups() {
    return {
        {"Desktop", desktopColorItems(), 0},
        {lang(txt::kMenus), menuColorItems(), 0},
        {lang(txt::kDialogs), dialogColorItems(), 0},
        {"Editor", windowColorItems(8), 0},
        {lang(txt::kMessageGroup),
         {{"Text", kPaletteText}, {"Frame active", 74}, {"Frame passive", 70}, {"Frame Icon", 73},
          {"Msg.Header", kPaletteMsgHeader}},
         0},
    };
}

std::vector<std::uint8_t> fittingPosition(const std::vector<std::uint8_t>& position,
                                          const std::vector<TColorGroup>& groups) {
    std::size_t g = groups.size();
    // A record fits only when it is exactly count+2 bytes long, its count byte equals the group
    // count, and every index is in range. For example, five groups need 7 bytes with byte 1 equal
    // to 5, so a record written for a three-group layout is rejected.
    if (position.size() != g + 2 || position[1] != g || position[0] >= g) return {};
    for (std::size_t i = 0; i < g; ++i)
        if (position[2 + i] >= groups[i].items.size()) return {};
    return position;
}

TMyColorDialog::TMyColorDialog(std::vector<TColorGroup> groups) : TColorDialog(groups), groups_(std::move(groups)) {
    helpCtx = hcColourDialog;
    TRect r(size.x - 37, size.y - 3, size.x - 27, size.y - 1);
    insert(new TButton(r, lang(txt::kSave), cmSaveColours, bfNormal));
    groupList->select();
}

std::vector<std::uint8_t> TMyColorDialog::position() const {
    // A negative groupIndex, meaning no group is selected, is stored as group 0 so it fits in a
    // byte.
    std::vector<std::uint8_t> p{static_cast<std::uint8_t>(std::max(groupIndex(), 0)),
                                static_cast<std::uint8_t>(groups_.size())};
    for (int item : itemIndexes()) p.push_back(static_cast<std::uint8_t>(item));
    return p;
}

void TMyColorDialog::setPosition(const std::vector<std::uint8_t>& position) {
    std::vector<std::uint8_t> p = fittingPosition(position, groups_);
    if (p.empty()) {
        // A missing or unfitting record opens every group on its first item rather than on stale
        // indexes.
        setIndexes(0, std::vector<int>(groups_.size(), 0));
        return;
    }
    setIndexes(p[0], std::vector<int>(p.begin() + 2, p.end()));
}

void TMyColorDialog::handleEvent(TEvent& event) {
    if (event.what == evCommand && event.message.command == cmSaveColours) {
        // What is saved is what the user sees, and the dialog closes on it
        // as OK would, so the screen and KORVAN.COL agree.
        if (save && !save(getData(), position())) {
            messageBox(lang(txt::kErrorSavingFile) + "KORVAN.COL", mfError | mfOKButton);
            clearEvent(event);
            return;
        }
        // Turning the event into cmOK lets the base class close the dialog the same way the OK
        // button does.
        event = TEvent::command(evCommand, cmOK);
    }
    TColorDialog::handleEvent(event);
}

}  // namespace korvan
