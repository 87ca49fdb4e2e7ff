#include "tv/msgbox.h"

#include <gtest/gtest.h>

#include "support/tv/headless_app.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/std_texts.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

// Gives the library German button texts, as the application does when its
// language is German, and English again at the end of the test.
struct LanguageGuard {
    LanguageGuard() {
        setStdTextSource([](StdText t) -> std::string {
            switch (t) {
                case StdText::Yes: return "~J~a";
                case StdText::No: return "~N~ein";
                case StdText::Cancel: return "~A~bbruch";
                case StdText::Open: return "~O~effnen";
            }
            return {};
        });
    }
    ~LanguageGuard() { setStdTextSource(nullptr); }
};

// Shows a box, records the screen rows it covers while it is up, then ends
// it with `keys`; returns the command.
std::uint16_t showBox(HeadlessApp& h, std::string_view text, std::uint16_t flags, std::string* rows,
                      std::string_view keys = "Esc", int top = 8) {
    h.then([&h, rows, top] { *rows = h.screenRows(top, top + 8); });
    h.keys(keys);
    return messageBox(text, flags);
}

TEST(MessageBox, ConfirmationWithYesAndNoInEnglish) {
    HeadlessApp h;
    std::string rows;
    EXPECT_EQ(showBox(h, "Leaving already?", mfConfirmation | mfYesButton | mfNoButton, &rows), cmCancel);
    // 40 by 9, centred in the 80x23 desktop (columns 20-59, screen rows
    // 8-16); text from column 3, row 2; buttons 10 wide, 2 apart, centred,
    // on row 6 with their shadows below.
    EXPECT_EQ(rows,
              "░░░░░░░░░░░░░░░░░░░░╔═[■]══════════ Confirm ═══════════════╗░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║  Leaving already?                    ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║           Yes   ▄     No    ▄        ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║         ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀        ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░╚══════════════════════════════════════╝░░░░░░░░░░░░░░░░░░░░");
}

TEST(MessageBox, ConfirmationWithYesAndNoInGerman) {
    LanguageGuard guard;
    HeadlessApp h;
    std::string rows;
    showBox(h, "Wirklich?", mfConfirmation | mfYesButton | mfNoButton, &rows);
    // The captions follow the language; the title stays English.
    EXPECT_EQ(rows,
              "░░░░░░░░░░░░░░░░░░░░╔═[■]══════════ Confirm ═══════════════╗░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║  Wirklich?                           ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║           Ja    ▄    Nein   ▄        ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║         ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀        ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░╚══════════════════════════════════════╝░░░░░░░░░░░░░░░░░░░░");
}

TEST(MessageBox, TitlesAndButtonRowsFollowTheFlags) {
    const struct {
        std::uint16_t flags;
        const char* titleRow;
        const char* buttonRow;
    } cases[] = {
        // An error box with OK: one button in the middle.
        {0x0401, "╔═[■]═══════════ Error ════════════════╗",
         "║                 OK    ▄              ║"},
        // An information box with OK.
        {0x0402, "╔═[■]════════ Information ═════════════╗",
         "║                 OK    ▄              ║"},
        // A warning with Yes, No and Cancel: 34 columns, starting at 3.
        {0x0B00, "╔═[■]══════════ Warning ═══════════════╗",
         "║     Yes   ▄     No    ▄   Cancel  ▄  ║"},
        // All four buttons: 46 columns do not fit; the row starts 3 columns
        // left of the box and is cut at its edges.
        {0x0F03, "╔═[■]══════════ Confirm ═══════════════╗",
         "░Yes   ▄     No    ▄     OK    ▄   Cancel░"},
        // No button at all: only Esc closes it.
        {0x0003, "╔═[■]══════════ Confirm ═══════════════╗",
         "║                                      ║"},
    };
    for (const auto& c : cases) {
        HeadlessApp h;
        std::string rows;
        EXPECT_EQ(showBox(h, "Text", c.flags, &rows), cmCancel);
        std::string title = rows.substr(0, rows.find('\n'));
        EXPECT_NE(title.find(c.titleRow), std::string::npos) << std::hex << c.flags << "\n" << rows;
        EXPECT_NE(rows.find(c.buttonRow), std::string::npos) << std::hex << c.flags << "\n" << rows;
    }
}

TEST(MessageBox, ReturnsTheCommandOfThePressedButton) {
    const struct {
        std::uint16_t flags;
        const char* keys;
        std::uint16_t want;
    } cases[] = {
        // The first button has the focus: Enter presses it.
        {0x0303, "Enter", cmYes},
        {0x0B02, "Enter", cmYes},
        {0x0401, "Enter", cmOK},
        {0x0C00, "Enter", cmOK},
        // Tab moves on in the order Yes, No, OK, Cancel; Space presses.
        {0x0303, "Tab Enter", cmNo},
        {0x0B03, "Tab Tab Space", cmCancel},
        {0x0B03, "Shift-Tab Enter", cmCancel},
        // Hot letters, with and without Alt.
        {0x0303, "n", cmNo},
        {0x0303, "Alt-N", cmNo},
        {0x0B03, "c", cmCancel},
        {0x0303, "y", cmYes},
        // Esc gives Cancel, whatever the buttons.
        {0x0303, "Esc", cmCancel},
        {0x0003, "Esc", cmCancel},
        {0x0402, "Esc", cmCancel},
        // Keys that mean nothing here are ignored.
        {0x0303, "x Down Esc", cmCancel},
    };
    for (const auto& c : cases) {
        HeadlessApp h;
        h.keys(c.keys);
        EXPECT_EQ(messageBox("Question?", c.flags), c.want) << std::hex << c.flags << " " << c.keys;
    }
}

TEST(MessageBox, GermanHotLettersFollowTheCaptions) {
    LanguageGuard guard;
    HeadlessApp h;
    h.keys("j");
    EXPECT_EQ(messageBox("?", 0x0303), cmYes);
    h.keys("a");
    EXPECT_EQ(messageBox("?", 0x0B03), cmCancel);  // ~A~bbruch
}

TEST(MessageBox, MouseClicksPressButtonsAndTheCloseIcon) {
    HeadlessApp h;
    h.click({44, 14});  // on "No"
    EXPECT_EQ(messageBox("?", 0x0303), cmNo);
    h.click({23, 8});  // the close icon
    EXPECT_EQ(messageBox("?", 0x0303), cmCancel);
    h.click({5, 5});  // outside the box: nothing
    h.keys("Enter");
    EXPECT_EQ(messageBox("?", 0x0303), cmYes);
}

TEST(MessageBox, CentresInTheApplicationWithTheInsideFlag) {
    // A desktop that is not centred on the screen tells the two apart.
    TProgInit init;
    init.createDeskTop = [](TRect r) {
        r.a.y = 1;
        return new TDeskTop(r);
    };
    HeadlessApp h({60, 20}, init);
    std::string inDesk, inApp;
    // Desktop rows 1-19 (over the status line): (19-9)/2 = 5, screen row
    // 6. Whole screen: (20-9)/2 = 5.
    h.then([&] { inDesk = h.screenRows(6, 6); });
    h.keys("Esc");
    messageBox("x", mfInformation | mfOKButton);
    h.then([&] { inApp = h.screenRows(5, 5); });
    h.keys("Esc");
    messageBox("x", mfInformation | mfOKButton | mfInsideApplication);
    EXPECT_EQ(inDesk, "░░░░░░░░░░╔═[■]════════ Information ═════════════╗░░░░░░░░░░");
    EXPECT_EQ(inApp, "░░░░░░░░░░╔═[■]════════ Information ═════════════╗░░░░░░░░░░");
}

TEST(MessageBox, LongTextIsWrappedAndClippedToTheTextArea) {
    HeadlessApp h;
    std::string rows;
    showBox(h,
            "\x03" "Centred line\rSecond line that is much too long for the thirty-five "
            "columns of the box\rline four\rline five is cut",
            mfError | mfOKButton, &rows);
    EXPECT_EQ(rows,
              "░░░░░░░░░░░░░░░░░░░░╔═[■]═══════════ Error ════════════════╗░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                                      ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║             Centred line             ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║   Second line that is much too long  ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║  for the thirty-five columns of the  ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                  box                 ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║                 OK    ▄              ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░║               ▀▀▀▀▀▀▀▀▀              ║░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░╚══════════════════════════════════════╝░░░░░░░░░░░░░░░░░░░░");
}

TEST(MessageBox, LeavesTheScreenAsItWas) {
    HeadlessApp h;
    std::string before = h.screenText();
    h.keys("Enter");
    messageBox("Done.", mfInformation | mfOKButton);
    h.runUntilIdle();
    EXPECT_EQ(h.screenText(), before);
}

TEST(FormatStr, FillsParameters) {
    EXPECT_EQ(formatStr("Remove system %s?", {std::string_view("BBS1")}), "Remove system BBS1?");
    EXPECT_EQ(formatStr("%d of %d", {3L, 10L}), "3 of 10");
    EXPECT_EQ(formatStr("[%5d][%-4s][%03d][%x][%c][%%]",
                        {42L, std::string_view("ab"), 7L, 255L, 65L}),
              "[   42][ab  ][007][FF][A][%]");
    // Missing and mismatched parameters give empty fields, never a crash.
    EXPECT_EQ(formatStr("%s and %d and %s", {5L}), " and  and ");
    EXPECT_EQ(formatStr("50%", {}), "50%");
}

}  // namespace
}  // namespace korvan
