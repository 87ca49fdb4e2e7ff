#include "tv/tcolordialog.h"

#include <gtest/gtest.h>

#include "support/tv/headless_app.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

std::vector<TColorGroup> groups() {
    return {{"Desktop", desktopColorItems(), 0},
            {"Menus", menuColorItems(), 0},
            {"Message", {{"Text", 64}, {"Frame active", 74}}, 0}};
}

TPalette palette() {
    TPalette p = standardColorPalette();
    for (int i = 64; i <= 101; ++i) p.push_back(static_cast<char>(i == 74 ? 0x1F : 0x01));
    return p;
}

TEST(TColorDialog, EditsTheEntryOfTheSelectedItem) {
    HeadlessApp h;
    auto* d = new TColorDialog(groups());
    d->setData(palette());
    d->setIndexes(2, {0, 3, 1});  // Message, Frame active
    EXPECT_EQ(d->fgSelector->color, 0x0F);
    EXPECT_EQ(d->bgSelector->color, 0x01);
    // Room for one more button left of OK and Cancel.
    d->insert(new TButton(TRect(24, 15, 34, 17), "~S~ave", 142, bfNormal));
    d->groupList->select();
    std::string screen;
    // To the item list, foreground one on (wraps to black), background
    // four on, OK.
    h.keys("Tab");
    h.then([&] { screen = h.screenText(); });
    h.keys("Tab Right Tab Down Enter");
    EXPECT_EQ(TProgram::deskTop->execView(d), cmOK);
    TPalette expected = palette();
    expected[73] = 0x50;
    EXPECT_EQ(d->getData(), expected);
    EXPECT_EQ(d->groupIndex(), 2);
    EXPECT_EQ(d->itemIndexes(), (std::vector<int>{0, 3, 1}));
    // Four rows of four foreground colours, the chosen one (15) marked; two
    // rows of background colours (1 marked); the sample; Save beside OK.
    EXPECT_EQ(screen.substr(screen.find("║  Group")),
              "║  Group             Item                Foreground         ║░░░░░░░░░░\n"
              "░░░░░░░░░║   Desktop       ▲   Text            ▲  ████████████       ║░░░░░░░░░░\n"
              "░░░░░░░░░║   Menus         ▒   Frame active    ▒  ████████████       ║░░░░░░░░░░\n"
              "░░░░░░░░░║   Message       ▒                   ▒  ████████████       ║░░░░░░░░░░\n"
              "░░░░░░░░░║                 ▒                   ▒  ██████████◘█       ║░░░░░░░░░░\n"
              "░░░░░░░░░║                 ▒                   ▒                     ║░░░░░░░░░░\n"
              "░░░░░░░░░║                 ▒                   ▒  Background         ║░░░░░░░░░░\n"
              "░░░░░░░░░║                 ▒                   ▒  ████◘███████       ║░░░░░░░░░░\n"
              "░░░░░░░░░║                 ▒                   ▒  ████████████       ║░░░░░░░░░░\n"
              "░░░░░░░░░║                 ▒                   ▒                     ║░░░░░░░░░░\n"
              "░░░░░░░░░║                 ■                   ■     Text Text Text  ║░░░░░░░░░░\n"
              "░░░░░░░░░║                 ▼                   ▼     Text Text Text  ║░░░░░░░░░░\n"
              "░░░░░░░░░║                                                           ║░░░░░░░░░░\n"
              "░░░░░░░░░║                         Save   ▄     OK    ▄   Cancel  ▄  ║░░░░░░░░░░\n"
              "░░░░░░░░░║                        ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀  ║░░░░░░░░░░\n"
              "░░░░░░░░░╚═══════════════════════════════════════════════════════════╝░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              " Alt-X Exit");
    delete d;
}

TEST(TColorDialog, IndexesComeBackAndAreClamped) {
    HeadlessApp h;
    TColorDialog d(groups());
    d.setData(palette());
    d.setIndexes(7, {5, 99, -3});
    EXPECT_EQ(d.groupIndex(), 2);
    EXPECT_EQ(d.itemIndexes(), (std::vector<int>{0, 5, 0}));
    // Choosing another group shows the item that group had selected.
    d.setIndexes(1, {0, 2, 1});
    EXPECT_EQ(d.itemList->focused, 2);
    EXPECT_EQ(d.display->attr, static_cast<std::uint8_t>(palette()[3]));
}

TEST(TColorDialog, AClickOnAColourSetsIt) {
    HeadlessApp h;
    auto* d = new TColorDialog(groups());
    d->setData(palette());
    d->setIndexes(0, {0, 0, 0});  // Desktop colour, entry 1
    // The dialog is centred: (9,2) on the desktop, so its row 0 is screen
    // row 3. Foreground colour 6 is row 1, third block, of the selector at
    // (41,3); background colour 4 is row 1, first block, of the one at (41,9).
    h.click({9 + 41 + 6 + 1, 3 + 3 + 1});
    h.click({9 + 41 + 1, 3 + 9 + 1});
    h.keys("Enter");
    EXPECT_EQ(TProgram::deskTop->execView(d), cmOK);
    EXPECT_EQ(static_cast<std::uint8_t>(d->getData()[0]), 0x46);
    delete d;
}

}  // namespace
}  // namespace korvan
