#include "reader/flowed_text.h"

#include <gtest/gtest.h>

#include "msgbase/extended_header.h"
#include "reader/msg_text_view.h"
#include "reader/shown_text.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

TEST(FlowedText, SoftBreaksJoinAndQuotesKeepTheirDepth) {
    const struct {
        const char* in;
        bool delSp;
        const char* out;
    } cases[] = {
        // A line ending in a blank goes on in the next; a fixed line stays.
        {"This is a \xE3paragraph that \xE3" "flows.\xE3" "Fixed line\xE3", false,
         "This is a paragraph that flows.\xE3" "Fixed line\xE3"},
        // Only lines of one quote depth join; the marks start the paragraph once.
        {"> quoted soft \xE3> more\xE3>> deeper \xE3> back\xE3", false,
         "> quoted soft more\xE3>> deeper \xE3> back\xE3"},
        // Marks without a blank after them get one.
        {">>tight \xE3>>quote\xE3", false, ">> tight quote\xE3"},
        // Space-stuffing goes: one blank at the start, or after the marks.
        {" From here\xE3>  indented\xE3", false, "From here\xE3>  indented\xE3"},
        // The signature separator is never a soft break.
        {"-- \xE3Name\xE3", false, "-- \xE3Name\xE3"},
        // DelSp: the soft-break blank fell inside a word.
        {"supercalifragi \xE3listic\xE3", true, "supercalifragilistic\xE3"},
        // The blanks that pad the last block stay as they are.
        {"soft \xE3" "end\xE3   ", false, "soft end\xE3   "},
        // A last line without a line end stays without one.
        {"soft \xE3last", false, "soft last"},
        // An empty line ends a paragraph.
        {"one\xE3\xE3two \xE3three\xE3", false, "one\xE3\xE3two three\xE3"},
    };
    for (const auto& c : cases) EXPECT_EQ(joinFlowedLines(c.in, false, c.delSp), c.out) << c.in;
}

TEST(FlowedText, UnicodeTextJoinsAtItsOwnLineEnds) {
    // The hiragana's first byte is 0xE3: no line end.
    EXPECT_EQ(joinFlowedLines("Gr\xC3\xBC\xC3\x9F" "e \xE3\xE3\x81\x82 \xE3" "end\xE3", true),
              "Gr\xC3\xBC\xC3\x9F" "e \xE3\x81\x82 end\xE3");
}

TEST(ShownText, TheHeaderDecidesHowTheTextIsShown) {
    auto header = [](std::optional<bool> utf8, const char* chrs, TextFormat format, const char* contentType = "") {
        ExtendedHeader h;
        h.utf8 = utf8;
        h.charset = chrs;
        h.format = format;
        if (*contentType) h.fields = {{"Content-Type", contentType}};
        return h;
    };
    const struct {
        ExtendedHeader header;
        std::string text;
        bool unicode, hang;
        std::string shown;
    } cases[] = {
        // Utf8 = true: the text is UTF-8 whatever X-FTN-CHRS says.
        {header(true, "CP437 2", TextFormat::Fixed), "\xC3\xBC\xE3", true, false, "\xC3\xBC\xE3"},
        // Latin-1 by X-FTN-CHRS becomes Unicode message text.
        {header(std::nullopt, "LATIN-1 2", TextFormat::Fixed), "\xFC\xE3", true, false, "\xC3\xBC\xE3"},
        // CP437 stays bytes, flowed or not.
        {header(false, "CP437 2", TextFormat::Flowed), "\x81 \xE3\x81\xE3", false, true, "\x81 \x81\xE3"},
        // A UTF-8 picture is drawn cell by cell in CP437.
        {header(true, "", TextFormat::Fixed), "\x1B[2J\xC3\xBC\xE3", false, false, "\x1B[2J\x81\xE3"},
        // DelSp from the content type.
        {header(true, "", TextFormat::Flowed, "text/plain; charset=UTF-8; format=flowed; DelSp=Yes"),
         "Gr\xC3\xBC \xE3\xC3\x9F" "e\xE3", true, true, "Gr\xC3\xBC\xC3\x9F" "e\xE3"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        WrapStyle style = prepareShownText(c.header, &text);
        EXPECT_EQ(style.unicode, c.unicode) << c.text;
        EXPECT_EQ(style.hangQuotes, c.hang) << c.text;
        EXPECT_EQ(text, c.shown) << c.text;
    }
}

// A flowed message in the message window's text view, as the user sees it.
class FlowedView : public ::testing::Test {
protected:
    void show(HeadlessApp& app, std::string text, const ExtendedHeader& header) {
        view = new TMsgTextView(app.app().deskTop->getExtent(), nullptr, 16384, realFileSystem());
        app.desktopInsert(view);
        WrapStyle style = prepareShownText(header, &text);
        view->setWrapStyle(style);
        RenderOptions options;
        options.unicode = style.unicode;
        LineWriter(*view, view->colour, options, realFileSystem()).render(text);
        view->scrollTo(0, 0);
        app.runUntilIdle();
    }
    TMsgTextView* view = nullptr;
};

TEST_F(FlowedView, ParagraphsFlowToTheWidthAndAgainWhenItChanges) {
    ExtendedHeader flowed;
    flowed.format = TextFormat::Flowed;
    flowed.fields = {{"Format", "flowed"}};
    const std::string text =
        "Sysop wrote: \xE3"
        "> The new file area holds the archivers for every system we carry, \xE3"
        "> sorted by name.\xE3"
        "\xE3"
        "Thanks for the list. I fetched the one for my machine and it unpacked \xE3"
        "the packet on the first try, which it never did before.\xE3"
        "\xE3"
        "-- \xE3"
        "Ann\xE3";
    HeadlessApp app({60, 25});
    show(app, text, flowed);
    EXPECT_EQ(app.screenRows(1, 10),
              "Sysop wrote:\n"
              "> The new file area holds the archivers for every system we\n"
              "> carry, sorted by name.\n"
              "\n"
              "Thanks for the list. I fetched the one for my machine and it\n"
              "unpacked the packet on the first try, which it never did\n"
              "before.\n"
              "\n"
              "--\n"
              "Ann");
    app.backend().resize(120, 25);
    app.runUntilIdle();
    EXPECT_EQ(app.screenRows(1, 8),
              "Sysop wrote:\n"
              "> The new file area holds the archivers for every system we carry, sorted by name.\n"
              "\n"
              "Thanks for the list. I fetched the one for my machine and it unpacked the packet on the first try, which it never did\n"
              "before.\n"
              "\n"
              "--\n"
              "Ann");
}

TEST_F(FlowedView, AFixedMessageKeepsItsLines) {
    const std::string text = "short line \xE3next line\xE3";
    HeadlessApp app({60, 25});
    show(app, text, ExtendedHeader{});
    EXPECT_EQ(app.screenRows(1, 2), "short line\nnext line");
}

}  // namespace
}  // namespace korvan
