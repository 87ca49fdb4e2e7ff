// The file editor: loading, saving through a new file, buffer growth in
// blocks, the save questions, and inserting a file into any editor.

#include "editor/file_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "editor/editor_commands.h"
#include "editor/edit_indicator.h"
#include "editor/editor_dialog.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/tscrollbar.h"
#include "tv/tdesktop.h"

namespace korvan {

std::uint16_t FileEditorBufSize = 4096;

namespace {

/// A UTF-8 text needs at most three bytes for each CP437 character; a file
/// longer than that can never fit.
constexpr std::uint32_t kMaxFileBytes = 3 * kMaxEditorText;

}  // namespace

std::uint16_t fileEditorBlock(std::uint32_t size) {
    if (size > 61440) return static_cast<std::uint16_t>(kMaxEditorText);
    if (size == 0) return 4096;
    return static_cast<std::uint16_t>((size + 4095) / 4096 * 4096);
}

std::string fullPath(std::string_view name) {
    if (name.empty() || name.front() == '/') return std::string(name);
    return joinPath(currentDirectory(), name);
}

LoadResult readTextFile(const std::string& path, std::string* text, TextFileForm* form, bool followLinks,
                        std::size_t* replaced, FileSystem& fs) {
    if (replaced) *replaced = 0;
    text->clear();
    *form = {};
    // Non-blocking, so that a FIFO given as a name never waits for a writer.
    UniqueFd f = fs.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (!f) return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
    struct stat st{};
    if (::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode)) return LoadResult::Unreadable;
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) return LoadResult::TooBig;
    std::string bytes;
    char chunk[16384];
    for (;;) {
        long long n = fs.read(f.get(), chunk, sizeof chunk, -1);
        if (n < 0) return LoadResult::Unreadable;
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
        if (bytes.size() > kMaxFileBytes) return LoadResult::TooBig;  // grew while read
    }
    std::string converted = textFromFile(bytes, form, replaced);
    if (converted.size() > kMaxEditorText) return LoadResult::TooBig;
    *text = std::move(converted);
    return LoadResult::Loaded;
}

bool writeFileSafely(const std::string& path, std::string_view bytes, bool* creating, bool followLinks,
                     FileSystem& fs) {
    *creating = false;
    // A link is followed (unless told not to): the file it names is the
    // one replaced.
    std::string target = path;
    struct stat st{};
    if (followLinks && fs.stat(path, &st, false) && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    bool existed = followLinks ? fs.stat(target, &st) : fs.stat(target, &st, false) && S_ISREG(st.st_mode);
    // Beside the file (a rename never crosses file systems), under a name
    // of this process.
    std::string temp = dirName(target) + "." + baseName(target) + ".korvan-" + std::to_string(::getpid());
    NewFileMode how;
    how.mode = 0666;
    if (existed) how.keepMode = static_cast<int>(st.st_mode & 07777);
    std::string err;
    if (writeFileVia(fs, target, temp, bytes, &err, how)) return true;
    *creating = err.rfind("Error creating", 0) == 0;
    return false;
}

TFileTextEditor::TFileTextEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                                 TEditIndicator* indicator, std::string_view fileName, bool followLinks,
                                 FileSystem& fs)
    : TTextEditor(bounds, hScrollBar, vScrollBar, indicator, FileEditorBufSize, fs),
      FileName(fullPath(fileName)),
      FollowLinks(followLinks) {
    if (!FileName.empty()) BufferReady = loadFile();
}

bool TFileTextEditor::resizeBuffer(std::uint32_t newSize) {
    if (newSize > kMaxEditorText) return false;
    std::uint16_t block = fileEditorBlock(newSize);
    if (block == Capacity) return true;
    // What lies behind the gap (the undo bytes and the text after the
    // cursor) moves to the new block's end.
    std::uint32_t tail = Capacity - Caret - GapLen + UndoDeleted;
    if (Caret + tail > block) return false;
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[block]());
    if (TextBuf) {
        std::memcpy(grown.get(), TextBuf.get(), Caret);
        std::memcpy(grown.get() + block - tail, TextBuf.get() + Capacity - tail, tail);
    }
    TextBuf = std::move(grown);
    Capacity = block;
    GapLen = static_cast<std::uint16_t>(Capacity - TextLen);
    return true;
}

bool TFileTextEditor::loadFile() {
    std::string text;
    Loaded = readTextFile(FileName, &text, &Form, FollowLinks, &Replaced, fs_);
    if (StoredForm) Form = TextFileForm{};
    if (Loaded == LoadResult::TooBig)
        editorDialog(edOutOfMemory);
    else if (Loaded != LoadResult::Loaded)
        editorDialog(edReadError, const_cast<char*>(FileName.c_str()));
    bool ok = Loaded == LoadResult::Loaded;
    if (!ok) text.clear();
    std::uint16_t length = static_cast<std::uint16_t>(text.size());
    TextLen = 0;
    Caret = 0;
    GapLen = Capacity;
    UndoDeleted = UndoInserted = 0;
    if (!resizeBuffer(length)) {
        editorDialog(edOutOfMemory);
        ok = false;
        length = 0;
    }
    if (TextBuf && length > 0) std::memcpy(TextBuf.get() + Capacity - length, text.data(), length);
    TextLen = length;
    GapLen = static_cast<std::uint16_t>(Capacity - TextLen);
    SelFrom = SelTo = 0;
    CaretXY = ScrollXY = {0, 0};
    TextChanged = false;
    ExtentXY.y = 1 + (TextBuf ? countLines(GapLen, TextLen) : 0);
    update(ufView);
    if (ok && Replaced > 0) noteReplaced();
    return ok;
}

bool TFileTextEditor::saveFile() {
    if (!swapIn()) return false;
    if (Loaded == LoadResult::Unreadable || Loaded == LoadResult::TooBig) {
        // What is shown is not what the file holds: keep the file.
        editorDialog(edWriteError, const_cast<char*>(FileName.c_str()));
        return false;
    }
    bool creating = false;
    if (!writeFileSafely(FileName, textToFile(text(), Form), &creating, FollowLinks, fs_)) {
        editorDialog(creating ? edCreateError : edWriteError, const_cast<char*>(FileName.c_str()));
        return false;
    }
    Loaded = LoadResult::Loaded;
    TextChanged = false;
    update(ufUpdate);
    return true;
}

void TFileTextEditor::textLost() {
    // What was saved last is better than nothing, and saving the empty
    // text over it must not happen by accident.
    if (!FileName.empty() && Loaded == LoadResult::Loaded && fileExists(fs_, FileName))
        (void)loadFile();
    else
        TTextEditor::textLost();
}

bool TFileTextEditor::save() { return FileName.empty() ? saveAs() : saveFile(); }

bool TFileTextEditor::saveAs() {
    std::string name = FileName;
    if (editorDialog(edSaveAs, &name) == cmCancel || name.empty()) return false;
    std::string old = FileName;
    LoadResult oldLoaded = Loaded;
    FileName = fullPath(name);
    // Another file: what the old one held no longer matters.
    if (FileName != old) Loaded = LoadResult::Missing;
    message(owner, evBroadcast, cmEdTitleChanged, nullptr);
    bool ok = saveFile();
    if (!ok && FileName == old) Loaded = oldLoaded;
    if (isClipboard()) FileName.clear();
    return ok;
}

bool TFileTextEditor::valid(std::uint16_t command) {
    if (command == cmValid) return BufferReady;
    // A save question at exit may come while the window is inactive.
    (void)swapIn();
    if (!TextChanged) return true;
    std::uint16_t answer = FileName.empty()
                               ? editorDialog(edSaveUntitled)
                               : editorDialog(edSaveModify, const_cast<char*>(FileName.c_str()));
    switch (answer) {
        case cmYes: return save();
        case cmNo:
            TextChanged = false;
            return true;
        case cmCancel: return false;
        default: return true;
    }
}

void TFileTextEditor::refreshCommands() {
    TTextEditor::refreshCommands();
    setCmdState(cmEdSave, true);
    setCmdState(cmEdSaveAs, true);
    setCmdState(cmEdSaveClose, true);
}

void TFileTextEditor::setState(std::uint16_t flag, bool enable) {
    TTextEditor::setState(flag, enable);
    if (flag != sfActive) return;
    // The window's bars and indicator belong to the active editor only.
    for (TView* v : {static_cast<TView*>(HScrollBar), static_cast<TView*>(VScrollBar),
                     static_cast<TView*>(Indicator)}) {
        if (!v) continue;
        if (enable)
            v->show();
        else
            v->hide();
    }
    if (!enable) disableCommands(TCommandSet{cmEdSave, cmEdSaveAs, cmEdSaveClose});
}

void TFileTextEditor::handleEvent(TEvent& event) {
    TTextEditor::handleEvent(event);
    if (event.what != evCommand) return;
    switch (event.message.command) {
        case cmEdSave: save(); break;
        case cmEdSaveAs: saveAs(); break;
        case cmEdSaveClose:
            if (save()) message(owner, evCommand, cmClose, nullptr);
            break;
        default: return;
    }
    clearEvent(event);
}

bool TTextEditor::insertFileNamed(const std::string& path) {
    TFileTextEditor loaded(TRect(0, 0, 0, 0), nullptr, nullptr, nullptr, path, true, fs_);
    if (!loaded.BufferReady) return false;
    loaded.selectRange(0, loaded.TextLen, false);
    bool ok = insertFromEditor(&loaded);
    if (ok && loaded.Replaced > 0) noteReplaced();
    return ok;
}

void TTextEditor::insertFile() {
    std::string chosen;
    if (editorDialog(edInsertFile, &chosen) != cmCancel && !chosen.empty()) insertFileNamed(chosen);
}

}  // namespace korvan
