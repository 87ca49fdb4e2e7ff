#include "tv/tcluster.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "tv/tinputline.h"
#include "tv/tlabel.h"

namespace korvan {
namespace {

using testing::DialogFixture;

// Check boxes at (2,2) three rows high, radio buttons at (2,6), an input
// line at (30,2) with a label, in a 50x12 dialog.
struct ClusterFixture : DialogFixture {
    ClusterFixture() {
        boxes = new TCheckBoxes(TRect(2, 2, 28, 5), {"~K~eep", "~U~se colors", "~M~ark", "~S~ound"});
        radio = new TRadioButtons(TRect(2, 6, 28, 9), {"~D~eutsch", "~E~nglish", "~F~ran\x87" "ais"});
        input = new TInputLine(TRect(30, 3, 45, 4), 10);
        label = new TLabel(TRect(29, 2, 40, 3), "~N~ame:", input);
        dlg->insert(boxes);
        dlg->insert(radio);
        dlg->insert(label);
        dlg->insert(input);
    }
    TCheckBoxes* boxes;
    TRadioButtons* radio;
    TInputLine* input;
    TLabel* label;
};

TEST(TCheckBoxes, ItemsRunDownColumnsWithTheirMarks) {
    ClusterFixture f;
    f.boxes->setData(0b0101);
    f.radio->setData(1);
    f.show();
    // A column is as wide as its widest item and the box.
    EXPECT_EQ(f.row(2, 2, 26), " [X] Keep        [ ] Sound");
    EXPECT_EQ(f.row(3, 2, 26), " [ ] Use colors");
    EXPECT_EQ(f.row(4, 2, 26), " [X] Mark");
    EXPECT_EQ(f.row(6, 2, 26), " ( ) Deutsch");
    EXPECT_EQ(f.row(7, 2, 26), " (•) English");
    EXPECT_EQ(f.row(8, 2, 26), " ( ) Français");
}

TEST(TCheckBoxes, KeysAndMouseToggleBits) {
    ClusterFixture f;
    f.show();
    f.boxes->focus();
    f.h.play("Space Down Space Down Down Space");  // Keep, Use colors, Sound
    EXPECT_EQ(f.boxes->getData(), 0b1011u);
    f.h.play("Space");  // Sound again
    EXPECT_EQ(f.boxes->getData(), 0b0011u);
    // A click on an item toggles it; Right moves to the next column.
    f.h.click(f.at(5, 4));
    f.h.runUntilIdle();
    EXPECT_EQ(f.boxes->getData(), 0b0111u);
    // Hot letters: Alt from anywhere, the plain letter from the control.
    f.input->focus();
    f.h.play("Alt-K");
    EXPECT_EQ(f.boxes->getData(), 0b0110u);
    EXPECT_TRUE(f.boxes->state & sfFocused);
    f.h.play("u");
    EXPECT_EQ(f.boxes->getData(), 0b0100u);
}

TEST(TCheckBoxes, DisabledItemsAreSkippedAndCannotBePressed) {
    ClusterFixture f;
    f.h.useIdentityPalette();
    f.boxes->setButtonState(1, false);
    f.show();
    f.boxes->focus();
    f.h.play("Down Space");  // the cursor jumps over "Use colors"
    EXPECT_EQ(f.boxes->getData(), 0b0100u);
    f.h.play("Alt-U");
    f.h.click(f.at(5, 3));
    f.h.runUntilIdle();
    EXPECT_EQ(f.boxes->getData(), 0b0100u);
    // Drawn in the disabled cluster colour (dialog entry 62).
    EXPECT_EQ(f.colourAt(7, 3), 62);
    EXPECT_EQ(f.colourAt(8, 2), 47);
    EXPECT_EQ(f.colourAt(7, 2), 49);  // the hot letter
}

TEST(TCheckBoxes, AHiddenDisabledControlTakesNothing) {
    ClusterFixture f;
    f.boxes->hide();
    f.boxes->setState(sfDisabled, true);
    f.show();
    EXPECT_EQ(f.row(2, 2, 26), "");
    f.h.play("Alt-K Tab Tab Tab");
    EXPECT_EQ(f.boxes->getData(), 0u);
    EXPECT_FALSE(f.boxes->state & sfFocused);
}

TEST(TRadioButtons, OneIsChosenByKeysHotLettersAndMouse) {
    ClusterFixture f;
    f.show();
    f.radio->focus();
    f.h.play("Down");  // moving chooses
    EXPECT_EQ(f.radio->getData(), 1u);
    f.h.play("Up Up");  // wraps
    EXPECT_EQ(f.radio->getData(), 2u);
    f.h.play("Alt-D");
    EXPECT_EQ(f.radio->getData(), 0u);
    f.h.click(f.at(6, 7));
    f.h.runUntilIdle();
    EXPECT_EQ(f.radio->getData(), 1u);
    EXPECT_EQ(f.row(7, 2, 26), " (•) English");
    EXPECT_EQ(f.row(6, 2, 26), " ( ) Deutsch");
}

TEST(TLabel, LightsWithItsControlAndHandsItTheFocus) {
    ClusterFixture f;
    f.h.useIdentityPalette();
    f.show();
    // The input line has the focus: its label is lit (entry 39, hot letter 40).
    EXPECT_EQ(f.row(2, 29, 11), " Name:");
    EXPECT_EQ(f.colourAt(31, 2), 39);
    EXPECT_EQ(f.colourAt(30, 2), 40);
    f.boxes->focus();
    f.h.runUntilIdle();
    EXPECT_EQ(f.colourAt(31, 2), 38);
    f.h.play("Alt-N");
    EXPECT_TRUE(f.input->state & sfFocused);
    f.boxes->focus();
    f.h.click(f.at(32, 2));
    f.h.runUntilIdle();
    EXPECT_TRUE(f.input->state & sfFocused);
}

}  // namespace
}  // namespace korvan
