// tvdemo2: every control of the windowing library in a real terminal. A
// dialog on the desktop holds an input line with a history list, check
// boxes, radio buttons and a two-column list box; an output window is a
// terminal view that the demo writes what happens into. F1 opens the help
// window, F2 the file dialog, F3 the colour dialog, F4 writes a batch of
// lines into the output window.
//
//   tvdemo2 [directory]     the file dialog starts in directory

#include <cstdio>
#include <memory>
#include <string>

#include "platform/disk.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "platform/ncurses_backend.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "tv/tcluster.h"
#include "tv/tcolordialog.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tfiledialog.h"
#include "tv/thelpwindow.h"
#include "tv/thistory.h"
#include "tv/tinputline.h"
#include "tv/tlabel.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"
#include "tv/tscrollbar.h"
#include "tv/tstatusline.h"
#include "tv/tterminal.h"
#include "ui/language_texts.h"

namespace korvan {
namespace {

// Command numbers used only by this demo. cmShow comes from the Show button, the next three from
// F2 to F4 on the status line, and cmChosen is posted by ControlsDialog when a list item is
// selected.
constexpr std::uint16_t cmShow = 200;
constexpr std::uint16_t cmChosen = 201;
constexpr std::uint16_t cmOpenFile = 202;
constexpr std::uint16_t cmColours = 203;
constexpr std::uint16_t cmMoreLines = 204;

TStatusLine* statusLineOf(TRect r) {
    r.a.y = r.b.y - 1;
    TStatusDef def;
    // The last item has empty text, so F6 sends cmNext without showing anything on the line.
    def.items = {{"~F1~ Help", kbF1, cmHelp},     {"~F2~ Open", kbF2, cmOpenFile},
                 {"~F3~ Colours", kbF3, cmColours}, {"~F4~ Lines", kbF4, cmMoreLines},
                 {"~Alt-X~ Exit", kbAltX, cmQuit},  {"", kbF6, cmNext}};
    return new TStatusLine(r, {def});
}

class ControlsDialog : public TDialog {
public:
    ControlsDialog() : TDialog(TRect(0, 0, 50, 17), "Controls") {
        name = new TInputLine(TRect(10, 2, 30, 3), 40);
        // Opens the history list with id 1 for the name input line.
        auto* history = new THistory(TRect(30, 2, 33, 3), name, 1);
        auto* nameLabel = new TLabel(TRect(2, 2, 9, 3), "~N~ame:", name);
        checks = new TCheckBoxes(TRect(2, 4, 25, 8),
                                 {"~K~eep message base", "~U~se colors", "~M~ark read", "Sound via ADLIB"});
        // Turns off the fourth box (index 3), so it cannot be toggled.
        checks->setButtonState(3, false);
        // Only bit 1 is set, so only Use colors starts checked.
        checks->setData(0b0010);
        radio = new TRadioButtons(TRect(26, 4, 46, 7), {"~D~eutsch", "~E~nglish", "~F~ran\x87" "ais"});
        // Index 1 selects the second button at start.
        radio->setData(1);
        auto* bar = new TScrollBar(TRect(45, 9, 46, 15));
        // Two columns, scrolled by the bar to its right at x 45.
        list = new TListBox(TRect(2, 9, 45, 15), 2, bar);
        auto items = std::make_unique<TStringCollection>(TStringCollection::unsorted());
        const char* const names[] = {"General", "M\x81nchen", "Programming", "Games", "B\x94rse", "Sysops",
                                     "Internet", "Hardware", "Software", "Linux", "Gr\x81\xE1" "e", "Music"};
        int n = 0;
        // Prefixes a running number, giving 1 General through 12 Music.
        for (const char* s : names) items->insert(std::to_string(++n) + " " + s);
        list->newList(std::move(items));
        auto* listLabel = new TLabel(TRect(2, 8, 12, 9), "~L~ist", list);
        auto* show = new TButton(TRect(35, 2, 47, 4), "~S~how", cmShow, bfDefault);

        insert(checks);
        insert(radio);
        insert(bar);
        insert(list);
        insert(listLabel);
        insert(show);
        insert(nameLabel);
        insert(history);
        insert(name);
    }
    void handleEvent(TEvent& event) override {
        // Space or a double click in the list selects an item.
        if (event.what == evBroadcast && event.message.command == cmListItemSelected &&
            event.message.infoPtr == list)
            putEvent(TEvent::command(evCommand, cmChosen, this));
        TDialog::handleEvent(event);
    }
    // Public so DemoApp reads the values straight from the controls; the dialog holds these views
    // once they are inserted.
    TInputLine* name;
    TCheckBoxes* checks;
    TRadioButtons* radio;
    TListBox* list;
};

class DemoApp : public TApplication {
public:
    DemoApp(ScreenBackend& backend, std::string startDir)
        : TApplication(backend, TProgInit{&statusLineOf, nullptr, nullptr}), startDir_(std::move(startDir)) {
        controls_ = new ControlsDialog();
        deskTop->insert(controls_);
        auto* out = new TWindow(TRect(50, 0, 80, 17), "Output", 2);
        // standardScrollBar attaches a vertical bar to the window, and the terminal below uses
        // that bar.
        TScrollBar* bar = standardScrollBar(out, sbVertical | sbHandleKeyboard);
        TRect r = out->getExtent();
        r.grow(-1, -1);
        term_ = new TTerminal(r, nullptr, bar, 1024);
        out->insert(term_);
        deskTop->insert(out);
        // Selected after the output window is inserted, so the controls dialog ends up focused.
        controls_->select();
        term_->writeLine("Output of the demo.");
    }

    void handleEvent(TEvent& event) override {
        TApplication::handleEvent(event);
        if (event.what != evCommand) return;
        switch (event.message.command) {
            case cmShow:
                term_->writeLine("Name: " + controls_->name->getData());
                term_->writeLine("Checks: " + std::to_string(controls_->checks->getData()) +
                                 " Radio: " + std::to_string(controls_->radio->getData()));
                break;
            case cmChosen:
                term_->writeLine("Chosen: " + controls_->list->focusedText());
                break;
            case cmMoreLines:
                for (int i = 1; i <= 10; ++i) term_->writeLine("Line " + std::to_string(++lines_));
                break;
            case cmOpenFile: {
                // Shows *.TXT files starting in startDir_, which is empty when no directory was
                // given.
                auto* d = new TFileDialog("*.TXT", "Open a file", "~N~ame", fdOpenButton, 2, startDir_, realFileSystem());
                // execView runs the dialog modally, and the file name is read before the dialog is
                // deleted.
                std::uint16_t c = deskTop->execView(d);
                // Any result but cmCancel counts as a chosen file.
                if (c != cmCancel) {
                    term_->writeLine("File:");
                    term_->writeLine(d->getFileName());
                }
                delete d;
                break;
            }
            case cmColours: {
                std::vector<TColorGroup> groups = {{"Desktop", desktopColorItems(), 0},
                                                   {"Menus", menuColorItems(), 0},
                                                   {"Dialogs", dialogColorItems(), 0},
                                                   {"Windows", windowColorItems(8), 0}};
                auto* d = new TColorDialog(groups);
                // The dialog edits a copy of the current palette, which is written back only when
                // the dialog ends with cmOK.
                d->setData(*getPalette());
                if (deskTop->execView(d) == cmOK) {
                    setPalette(d->getData());
                    term_->writeLine("Colours changed.");
                }
                delete d;
                break;
            }
            case cmHelp: {
                // An empty path means no help file was found; both that and a failed load end in
                // the same error box.
                std::string path = findHelpFile(realFileSystem(), "KORVAN_E.HLP");
                HelpFile file;
                std::string err;
                if (path.empty() || !file.load(realFileSystem(), path, &err)) {
                    messageBox(lang(txt::kErrorOpeningHelpFile), mfError | mfOKButton);
                } else {
                    // Shown modally and deleted once it closes, while file is still in scope.
                    auto* w = new THelpWindow(TRect(0, 0, 70, 18), file, 0);
                    deskTop->execView(w);
                    delete w;
                }
                break;
            }
            default:
                // Other commands are left uncleared for anything after this handler.
                return;
        }
        clearEvent(event);
    }

private:
    std::string startDir_;
    ControlsDialog* controls_;
    TTerminal* term_;
    int lines_ = 0;
};

}  // namespace
}  // namespace korvan

int main(int argc, char** argv) {
    using namespace korvan;
    // Without an argument, dir is empty and is passed unchanged to the file dialog.
    std::string dir = argc > 1 ? argv[1] : "";
    installLanguageTexts();
    std::string err;
    auto backend = NcursesBackend::open(&err);
    if (!backend) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    {
        // The app is destroyed at the end of this block, before backend.reset().
        DemoApp app(*backend, dir);
        app.run();
    }
    backend.reset();
    return 0;
}
