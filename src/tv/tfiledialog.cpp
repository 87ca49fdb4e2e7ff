/*
 * Lists a directory through the FileSystem, keeps the files that match the wildcard, and turns the
 * typed text into a directory change, a new wildcard or a chosen file. changeDir builds the
 * entries and hands them to TFileList. The list broadcasts cmFileFocused on each focus change, and
 * the dialog answers by copying the name into the input line and refreshing the info pane. For
 * Open and OK, valid runs takeInput, so the dialog ends only when the text names a file, which is
 * kept in fileName_.
 */
#include "tv/tfiledialog.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/file_system.h"
#include "tv/std_texts.h"
#include "tv/tbutton.h"
#include "tv/thistory.h"
#include "tv/tinputline.h"
#include "tv/tlabel.h"
#include "tv/tscrollbar.h"

namespace korvan {

namespace {

constexpr int kWidth = 52;
constexpr int kHeight = 20;
constexpr int kNameMax = 255;

bool lessNoCase(const std::string& a, const std::string& b) {
    std::string ua = upperCp437(a), ub = upperCp437(b);
    // Names compare by their CP437 upper-case form, and exact comparison breaks ties: "README" and
    // "readme" are equal in upper case, so "README" sorts first.
    return ua != ub ? ua < ub : a < b;
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

// Splits on '/' and drops empty and "." parts. A ".." removes the part before it, is dropped at
// the root of an absolute path, and is kept in a relative path when nothing can be removed.
// Example: "/a/./b//../c/" keeps a and c and gives "/a/c/", while "../x" stays "../x".
std::string normalizePath(std::string_view path) {
    bool absolute = !path.empty() && path.front() == '/';
    bool dirEnd = !path.empty() && path.back() == '/';
    std::vector<std::string> parts;
    std::size_t p = 0;
    // The <= makes one more pass after the last '/', so the final component is processed; an empty
    // path gives a single empty part.
    while (p <= path.size()) {
        std::size_t e = path.find('/', p);
        if (e == std::string_view::npos) e = path.size();
        std::string_view part = path.substr(p, e - p);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.emplace_back("..");
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        p = e + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    // The trailing slash is added back only when parts remain: "/" comes from the absolute prefix
    // alone, and "./" becomes "".
    if (dirEnd && !parts.empty()) out += '/';
    return out;
}

TFileList::TFileList(const TRect& bounds, TScrollBar* v) : TListViewer(bounds, 2, nullptr, v) {
    doubleClickCommand = cmFileOpen;
}

std::string TFileList::getText(int item, int maxLen) {
    if (item < 0 || item >= static_cast<int>(entries.size())) return std::string();
    // Text is cut to maxLen; a negative maxLen is treated as zero.
    return entries[static_cast<std::size_t>(item)].shown.substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TFileList::focusItem(int item) {
    TListViewer::focusItem(item);
    if (owner) message(owner, evBroadcast, cmFileFocused, this);
}

void TFileList::setEntries(std::vector<FileListEntry> e) {
    entries = std::move(e);
    // The top and the focus go back to the first entry before the range changes, so the old focus
    // index never points past a shorter list.
    topItem = focused = 0;
    setRange(static_cast<int>(entries.size()));
    drawView();
}

const FileListEntry* TFileList::focusedEntry() const {
    if (focused < 0 || focused >= static_cast<int>(entries.size())) return nullptr;
    return &entries[static_cast<std::size_t>(focused)];
}

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) {}

const TPalette* TFileInfoPane::getPalette() const {
    static const TPalette p("\x1E", 1);
    return &p;
}

void TFileInfoPane::draw() {
    std::uint8_t c = mapColor(1);
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', c, size.x);
        // Only the first two rows carry text; any lower row stays blank.
        const std::string& s = y == 0 ? top : y == 1 ? bottom : std::string();
        // A long path keeps its end, which says more than its start.
        std::string_view v = s;
        int room = size.x - 2;
        // With room 20 and a 30-character path, "..." goes in column 1 and the last 17 characters
        // follow it. The room > 3 test keeps that length positive.
        if (y == 0 && static_cast<int>(v.size()) > room && room > 3) {
            v = v.substr(v.size() - static_cast<std::size_t>(room - 3));
            b.moveStr(1, "...", c);
            b.moveStr(4, v, c, room - 3);
        } else {
            b.moveStr(1, v, c, room);
        }
        writeLine(0, y, size.x, 1, b);
    }
}

TFileDialog::TFileDialog(std::string_view wildcard, std::string title, std::string inputLabel,
                         std::uint16_t opts, std::uint8_t historyId, std::string_view directory, FileSystem& fs)
    : TDialog(TRect(0, 0, kWidth, kHeight), std::move(title)), fs_(fs), wildcard_(wildcard) {
    options |= ofCentered;

    fileName = new TInputLine(TRect(3, 3, 37, 4), kNameMax);
    auto* fileLabel = new TLabel(TRect(2, 2, std::min(37, 3 + cstrlen(inputLabel)), 3), inputLabel, fileName);
    auto* history = new THistory(TRect(37, 3, 40, 4), fileName, historyId);

    auto* bar = new TScrollBar(TRect(37, 6, 38, 16));
    fileList = new TFileList(TRect(3, 6, 37, 16), bar);
    auto* listLabel = new TLabel(TRect(2, 5, 9, 6), "~F~iles", fileList);

    bool ok = opts & fdOKButton;
    // Without fdOKButton the Open button and cmFileOpen are used.
    fileList->doubleClickCommand = ok ? cmOK : cmFileOpen;  // a double click works as the button
    auto* openButton = new TButton(TRect(40, 3, 50, 5), ok ? "~O~K" : stdText(StdText::Open), ok ? cmOK : cmFileOpen, bfDefault);
    auto* cancelButton = new TButton(TRect(40, 6, 50, 8), stdText(StdText::Cancel), cmCancel, bfNormal);
    info = new TFileInfoPane(TRect(1, 17, kWidth - 1, 19));

    // Tab order: the list, the buttons, then the name line, which is
    // inserted last and so has the focus first.
    insert(bar);
    insert(fileList);
    insert(listLabel);
    insert(openButton);
    insert(cancelButton);
    insert(info);
    insert(fileLabel);
    insert(history);
    insert(fileName);

    // An empty directory means the current one; otherwise the path is made absolute and given a
    // trailing slash.
    std::string dir = directory.empty() ? currentDirectory() : withTrailingSlash(absolutePath(directory));
    directory_ = normalizePath(dir);
    if (!changeDir(directory_)) {
        // Stay there, empty, and say why.
        directory_ = withTrailingSlash(normalizePath(dir));
        fileList->setEntries({});
        updateInfo();
    }
    // The input line starts out holding the wildcard.
    fileName->setData(wildcard_);
}

bool TFileDialog::changeDir(const std::string& dirIn) {
    // Text that is empty or does not start with '/' is taken as relative to the shown directory.
    // From "/home/a/", "../" becomes "/home/".
    std::string dir = withTrailingSlash(normalizePath(dirIn.empty() || dirIn.front() != '/' ? directory_ + dirIn : dirIn));
    std::vector<DirEntry> all;
    std::string err;
    // On failure directory_ and the list keep their old state; only error_ and the pane change.
    if (!listDirectory(fs_, dir, "*", &all, &err)) {
        error_ = "Cannot read directory " + utf8ToCp437(dir);
        updateInfo();
        return false;
    }
    error_.clear();
    std::vector<FileListEntry> files, dirs;
    for (const DirEntry& d : all) {
        // Every name starting with '.' is left out; the parent entry is added separately below.
        if (d.name.front() == '.') continue;  // hidden
        FileListEntry e{d.name, utf8ToCp437(d.name), d.isDirectory, d.size, d.modified};
        if (d.isDirectory) {
            e.shown += '/';
            dirs.push_back(std::move(e));
        } else if (wildcardMatch(wildcard_, d.name)) {
            files.push_back(std::move(e));
        }
    }
    auto byShown = [](const FileListEntry& a, const FileListEntry& b) { return lessNoCase(a.shown, b.shown); };
    std::sort(files.begin(), files.end(), byShown);
    std::sort(dirs.begin(), dirs.end(), byShown);
    // The final order is matching files, then "..", then directories, each group sorted. The root
    // gets no parent entry.
    if (dir != "/") files.push_back(FileListEntry{"..", "../", true, 0, 0});
    for (auto& d : dirs) files.push_back(std::move(d));
    // directory_ changes only after the read succeeded.
    directory_ = dir;
    fileList->setEntries(std::move(files));
    updateInfo();
    return true;
}

void TFileDialog::updateInfo() {
    info->top = utf8ToCp437(directory_) + wildcard_;
    info->bottom.clear();
    if (!error_.empty()) {
        info->bottom = "Cannot read this directory!";  // the line above names it
    } else if (const FileListEntry* e = fileList->focusedEntry()) {
        // A zero modification time leaves the date blank.
        char when[32] = "";
        if (e->modified) {
            std::tm tm{};
            localtime_r(&e->modified, &tm);
            std::strftime(when, sizeof when, "%m-%d-%Y %H:%M", &tm);
        }
        std::string name = e->shown.substr(0, 24);
        // The name is cut to 24 characters and padded to 25, so the size or "Directory" starts in
        // a fixed column.
        name.resize(25, ' ');
        if (e->isDirectory)
            info->bottom = name + "Directory";
        else
            info->bottom = name + std::to_string(e->size) + "  " + when;
    } else {
        info->bottom = "No files";
    }
    info->drawView();
}

void TFileDialog::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    // TDialog does not end on cmFileOpen, so it is ended here. execute then asks valid with this
    // command, and takeInput can still keep the dialog open.
    if (event.what == evCommand && event.message.command == cmFileOpen && (state & sfModal)) {
        endModal(cmFileOpen);
        clearEvent(event);
    } else if (event.what == evBroadcast &&
               (event.message.command == cmFileFocused ||
                (event.message.command == cmReceivedFocus && event.message.infoPtr == fileList))) {
        // Moving in the list puts the focused name into the line.
        if ((fileList->state & sfFocused) || event.message.command == cmReceivedFocus) {
            if (const FileListEntry* e = fileList->focusedEntry()) {
                fileName->data = e->shown;
                fileName->selectAll(false);
                // The cursor moves to the end with nothing selected.
                fileName->curPos = static_cast<int>(fileName->data.size());
                fileName->drawView();
            }
        }
        updateInfo();
    }
}

bool TFileDialog::takeInput() {
    std::string typed = fileName->getData();
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
    if (typed.empty()) return false;
    // A name shown in the list stands for the file on disk.
    std::string real;
    // Text equal to a shown entry is mapped back to its on-disk name, with "/" added for a
    // directory; with several matches the last one wins.
    for (const FileListEntry& e : fileList->entries)
        if (e.shown == typed) real = e.isDirectory ? e.name + "/" : e.name;
    // Text found in no entry is converted from CP437 to UTF-8.
    if (real.empty()) real = cp437ToUtf8(typed);
    std::string path = real.front() == '/' ? real : directory_ + real;
    if (hasWildcard(real)) {
        std::string dir = dirName(path);
        std::string pattern = baseName(path);
        std::string oldWild = wildcard_;
        // The wildcard is set before changeDir, because changeDir filters with it; the old one
        // comes back if the directory cannot be read.
        wildcard_ = utf8ToCp437(pattern);
        if (!changeDir(dir)) wildcard_ = oldWild;
        fileName->setData(wildcard_);
        // False keeps the dialog open, now showing the new pattern.
        return false;
    }
    std::string norm = normalizePath(path);
    // An empty normalized path stands for the root.
    if (directoryExists(fs_, norm.empty() ? "/" : norm)) {
        if (changeDir(norm)) fileName->setData(wildcard_);
        return false;
    }
    // Any other text is accepted as the file name, whether or not the file exists.
    fileName_ = norm;
    return true;
}

bool TFileDialog::valid(std::uint16_t command) {
    if (command == cmFileOpen || command == cmOK) {
        // When the input is not a file, the focus goes back to the input line for editing. Cancel
        // skips this check.
        if (!takeInput()) {
            fileName->focus();
            return false;
        }
    }
    return TDialog::valid(command);
}

}  // namespace korvan
