#pragma once
/// TTextEditor is the program's one text editor view: the whole text of one
/// file in a single block of at most 65520 CP437 bytes, kept as a gap
/// buffer whose gap always sits at the cursor, with WordStar control keys,
/// one level of undo, ten place marks and a clipboard shared by all
/// editors. Lines end with CR LF; a tab moves to the next multiple of 8.
///
/// Text positions run from 0 to TextLen; position P is stored at P before
/// the cursor and at P + GapLen after it. The bytes deleted since the
/// cursor last moved stay at the end of the gap, which is what undo
/// puts back.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text_search.h"
#include "editor/text_shaping.h"
#include "tv/tview.h"

namespace korvan {

class FileSystem;
class SwapStore;
class TGroup;
class TScrollBar;
class TEditIndicator;
struct TMenuItem;

/// The largest text an editor holds.
constexpr std::uint32_t kMaxEditorText = 65520;
/// Columns the horizontal scroll range covers, however long the lines.
constexpr int kEditorColumns = 256;
/// The longest tab ruler.
constexpr std::size_t kMaxTabRuler = 74;

// Update bits of the screen-update lock.
constexpr std::uint8_t ufUpdate = 0x01;  ///< cursor and indicator
constexpr std::uint8_t ufLine = 0x02;    ///< the cursor's line
constexpr std::uint8_t ufView = 0x04;    ///< the whole view

/// The longest search or replacement text.
constexpr std::size_t kMaxSearchText = 80;

/// What the Find dialog shows and fills in (dialog code 7).
struct FindRecord {
    std::string find;
    std::uint16_t options = 0;
};

/// What the Replace dialog shows and fills in (dialog code 9).
struct ReplaceRecord {
    std::string find;
    std::string replace;
    std::uint16_t options = 0;
};

// Selection modes of a cursor move.
constexpr std::uint8_t smExtend = 0x01;  ///< keep the other end as anchor
constexpr std::uint8_t smDouble = 0x02;  ///< whole lines

class TTextEditor : public TView {
public:
    /// Files (one inserted, a reloaded one) are read through `fs`.
    TTextEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                TEditIndicator* indicator, std::uint16_t bufSize, FileSystem& fs);
    ~TTextEditor() override;

    // TView.
    void changeBounds(const TRect& bounds) override;
    void draw() override;
    const TPalette* getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    bool valid(std::uint16_t command) override;

    /// Gives up the text block while the window is inactive, to the store
    /// the editors' swap setting names; the buffer stays when the store
    /// cannot take it.
    void swapOut();
    /// Brings a swapped text block back. When it cannot be read, the editor
    /// says so and goes on with an empty text (textLost()); false then.
    bool swapIn();
    /// Turns a key event into a command event, or swallows a prefix key;
    /// other keys are left as they are.
    virtual void mapKeyToCommand(TEvent& event);
    /// Takes a key the editor knows (any key after a prefix key) as its
    /// command before the application's menu and status line hot keys see
    /// it; false when it is not the editor's. A hot key of the menu bar of
    /// the editor's own window stays that menu's (its code made the one the
    /// menu item names).
    bool claimKey(TEvent& event);
    /// The key of a key event as the editor's key maps look it up.
    static std::uint16_t editorKey(const TEvent& event);
    virtual void freeBuffer();
    /// Gets a block of `size` bytes for TextBuf; false when there is no memory.
    virtual bool allocBuffer(std::uint16_t size);
    /// Inserts `editor`'s selection at the cursor, replacing the selection.
    virtual bool insertFromEditor(TTextEditor* editor);
    /// Makes the block hold `newSize` bytes; a fixed buffer only says whether
    /// it already does.
    virtual bool resizeBuffer(std::uint32_t newSize);
    /// Enables the commands that apply now (only while active).
    virtual void refreshCommands();

    // Operations other parts of the program call.
    void selectRange(std::uint16_t from, std::uint16_t to, bool caretAtStart);
    bool insertChars(std::string_view text, bool selectText);
    void deleteSelection();

    // Reading the text.
    std::uint8_t charAt(std::uint32_t pos) const;
    /// The whole text, or the range [from, to), as one string.
    std::string text() const { return textRange(0, TextLen); }
    std::string textRange(std::uint32_t from, std::uint32_t to) const;
    bool hasSelection() const { return SelFrom != SelTo; }
    bool isClipboard() const;

    // Steps through the text.
    std::uint16_t nextChar(std::uint16_t p) const;
    std::uint16_t prevChar(std::uint16_t p) const;
    std::uint16_t lineStart(std::uint16_t p) const;
    std::uint16_t lineEnd(std::uint16_t p) const;
    std::uint16_t nextLine(std::uint16_t p) const;
    std::uint16_t prevLine(std::uint16_t p) const;
    std::uint16_t nextWord(std::uint16_t p) const;
    std::uint16_t prevWord(std::uint16_t p) const;
    /// Display column of `target` counted from `from` (tabs expanded).
    int charPos(std::uint16_t from, std::uint16_t target) const;
    /// Position of display column `column` on the line from `from`.
    std::uint16_t charPtr(std::uint16_t from, int column) const;
    /// `count` lines down (up when negative) keeping the display column.
    std::uint16_t lineMove(std::uint16_t p, int count) const;

    // Moving and changing the text.
    void setCurPtr(std::uint16_t p, std::uint8_t selectMode);
    void setSelect(std::uint16_t from, std::uint16_t to, bool caretAtStart);
    /// Replaces the selection by `length` bytes at `src + offset`; the
    /// low-level path every change of the text goes through.
    bool insertBuffer(const std::uint8_t* src, std::uint32_t offset, std::uint32_t length,
                      bool allowUndo, bool selectText);
    /// Inserts text typed or given by the program; moves the place marks.
    bool insertText(const std::uint8_t* text, std::uint32_t length, bool selectText);
    void deleteRange(std::uint16_t from, std::uint16_t to, bool deleteSelected);
    void undo();
    bool clipCopy();
    void clipCut();
    void clipPaste();
    void copyWord();
    /// Inserts text pasted into the terminal (UTF-8 or CP437, any line
    /// ends) at the cursor as one insertion: no wrap, no indent.
    bool pasteText(std::string_view bytes);
    /// Says once, in the indicator, that characters were replaced.
    void noteReplaced();
    void newLine();
    void trimLineEnd();
    void tabToStop();
    /// Breaks the cursor's line at the right margin; false when it cannot.
    bool wrap();
    bool reformatParagraph();
    void reformatDocument();
    /// Makes the edits of a shaping plan whose positions count from
    /// `from`; false when an insertion found no memory (the edits before it
    /// stand).
    bool makeEdits(const std::vector<ShapeEdit>& edits, std::uint16_t from);
    void centreLine();
    void marginDialog();
    void tabDialog();
    /// Asks for a file and inserts its text at the cursor.
    void insertFile();
    /// Inserts the text of `path` at the cursor; false when it cannot be
    /// loaded (nothing is inserted then).
    bool insertFileNamed(const std::string& path);

    // Search and replace.
    /// Selects the next occurrence of `text` from the cursor on, the
    /// cursor at its end; false when there is none.
    bool search(std::string_view text, std::uint16_t options);
    /// Searches with FindText and SearchOptions, replacing as they say.
    void doSearchReplace();
    void find();
    void replace();
    void gotoLine(std::uint8_t selectMode);

    /// Counts the text as changed, or as kept, without touching it: for a
    /// window that stores the text itself and knows better.
    void markChanged() { TextChanged = true; }
    void markUnchanged() { TextChanged = false; }
    /// Turns wrapping while typing on or off (the indicator shows it).
    void setWordWrap(bool on) {
        WordWrap = on;
        update(ufUpdate);
    }
    /// Keeps no undo record: for the clipboard, whose changes are pastes
    /// and copies of other editors' text.
    void setUndoEnabled(bool on) { UndoEnabled = on; }

    // Place marks: numbers 1..10 (mark 10 is the one ^K0 and ^Q0 use).
    std::uint16_t placeMark(int number) const { return PlaceMarks[number - 1]; }
    void setPlaceMark(int number);
    void gotoPlaceMark(int number, std::uint8_t selectMode);
    void marksInserted(std::uint16_t at, std::uint32_t count);
    void marksDeleted(std::uint16_t from, std::uint16_t to);

    // Screen updates.
    void lock() { ++LockCount; }
    void unlock();
    void update(std::uint8_t flags);
    void scrollTo(int x, int y);
    void trackCursor(bool centre);
    bool cursorVisible() const;

    TScrollBar* HScrollBar;
    TScrollBar* VScrollBar;
    TEditIndicator* Indicator;
    std::unique_ptr<std::uint8_t[]> TextBuf;
    std::uint16_t Capacity = 0;
    std::uint16_t TextLen = 0;
    std::uint16_t GapLen = 0;
    std::uint16_t SelFrom = 0;
    std::uint16_t SelTo = 0;
    std::uint16_t Caret = 0;
    TPoint CaretXY;
    TPoint ScrollXY;
    TPoint ExtentXY{kEditorColumns, 1};
    int DrawnLine = 0;
    std::uint16_t DrawnPos = 0;
    std::uint16_t UndoDeleted = 0;
    std::uint16_t UndoInserted = 0;
    bool BufferReady = false;
    bool UndoEnabled = true;
    bool TextChanged = false;
    bool BlockMode = false;
    bool OverwriteMode = false;
    bool IndentMode = false;
    std::string SwapFileName;
    bool SwappedOut = false;
    std::unique_ptr<SwapStore> SwapStream;
    std::uint16_t ParagraphEnd = 0;
    bool WordWrap = false;
    std::string GotoLineText;
    int RightMargin = 76;
    std::string TabRuler;
    std::uint16_t PrefixState = 0;
    std::uint8_t LockCount = 0;
    std::uint8_t UpdateFlags = 0;
    std::uint16_t PlaceMarks[10] = {};
    bool ReplaceActive = false;

protected:
    FileSystem& fs_;

    /// The swapped text could not be read back: the editor holds an empty
    /// text; a file editor refines this.
    virtual void textLost();
    /// The text position under a point of the view.
    std::uint16_t mousePtr(TPoint local) const;
    /// The start of line number `line` (clamped to the text).
    std::uint16_t lineStartOf(int line) const;
    void doUpdate();
    void updateScrollBars();
    void setCmdState(std::uint16_t command, bool enable);
    void toggleMode(bool& mode);
    void scrollLine(int delta);
    int countLines(std::uint32_t bufFrom, std::uint32_t count) const;
    /// Runs an editor command; false when it is not one of the editor's.
    bool runCommand(std::uint16_t command, std::uint8_t selectMode);

private:
    void drawText();

    std::uint32_t allocatedParagraphs_ = 0;
    bool updatingBars_ = false;
    std::uint8_t keyShift_ = 0;  ///< shift state of the key being handled
};

/// The editor that serves as clipboard for all others (none at first).
extern TTextEditor* ClipboardEditor;
/// The search and replacement texts and options all editors share.
extern std::string FindText;
extern std::string ReplaceText;
extern std::uint16_t SearchOptions;
/// No limit on the memory of all editor buffers together: each text has
/// its own limit of 65520 bytes, and nothing else runs short here.
constexpr std::uint32_t kNoBufferPoolLimit = 0xFFFFFFFF;
/// Memory for all editor buffers, in 16-byte paragraphs; a smaller value
/// makes buffers fail to come as when memory runs out.
extern std::uint32_t EditorBufferPool;
/// Counts the editors made; numbers their swap files.
extern std::uint32_t EditorSwapCounter;

/// The editor at the end of `root`'s focus chain, if there is one.
TTextEditor* focusedEditor(TGroup* root);

/// The notice the editor shows once when characters without a CP437 form
/// were replaced by look-alikes.
std::string replacedNotice();

/// The item of the menu bar in `view`'s window whose hot key is `key`
/// (Ctrl with a letter matches whatever scan code came with it); none
/// when the window has no menu bar or no such item.
const TMenuItem* windowMenuItemFor(const TView* view, std::uint16_t key);

/// The tab ruler editors start with: "x" at columns 5, 10 ... 70.
std::string defaultTabRuler();

}  // namespace korvan
