/*
 * Checks the two-language string table: the length of every entry and which slots are empty, exact
 * texts for a sample of indices in both languages, and lookups by lang(). lang() follows the
 * selector set by setLanguage and returns a fixed text for indices outside the table. The fixture
 * restores English after each test, since the selector is global.
 */
#include "settings/language.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override { setLanguage(kEnglish); }
};

TEST_F(LanguageTest, EveryEntryFitsFortyBytesAndOnlyTheEmptySlotsAreEmpty) {
    for (int i = 1; i <= kLangEntries; ++i) {
        for (std::uint8_t sel : {kGerman, kEnglish}) {
            std::string_view text = langText(i, sel);
            EXPECT_LE(text.size(), 40u) << i;
            // Indices start at 1; only 144 and 145 are empty, in both languages, and every text
            // fits in 40 bytes.
            EXPECT_EQ(text.empty(), i == 144 || i == 145) << i;
        }
    }
}

TEST_F(LanguageTest, ExactTextsInBothLanguages) {
    // Umlauts are CP437: 0x84 ä, 0x94 ö, 0x81 ü, 0x99 Ö, 0xE1 ß.
    const struct { int index; const char* german; const char* english; } cases[] = {
        {1, "QWK-Paket von ", "QWK-Packet from "},
        {6, "QWK-Paket \x99" "ffnen", "Open QWK-File"},
        {24, "~S~chlie\xE1" "en", "~C~lose"},
        {27, "~N~\x84" "chste", "~N~ext"},
        {54, "~A~bbruch", "~C~ancel"},
        {75, " Von : ", "From : "},
        {76, "  An : ", "  To : "},
        {85, "Schreiben hier nicht m\x94glich!", "Can`t post in this area!"},
        {103, " l\x94schen?", "?"},
        {111, "Ung\x81ltige Auswahl", "Invalid Selection"},
        {182, "~J~a", "~Y~es"},
        {183, "~N~ein", "~N~o"},
        {189, "Ende des Paketes", "End of Packet"},
        {213, "Wollen Sie KORVAN wirklich beenden?", "Leaving already?"},
        {243, "Weiterl. an :", "Forward to : "},
        {244, "Nachricht Weiterleiten", "Forward Message"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(langText(c.index, kGerman), c.german) << c.index;
        EXPECT_EQ(langText(c.index, kEnglish), c.english) << c.index;
    }
}

TEST_F(LanguageTest, LookupFollowsTheSelectorAndRejectsIndicesOutsideTheTable) {
    EXPECT_EQ(lang(189), "End of Packet");
    setLanguage(kGerman);
    EXPECT_EQ(lang(189), "Ende des Paketes");
    // 0 and -1 fall below the first entry and 245 lies past the last one, 244, in either language.
    for (int index : {0, 245, -1})
        for (std::uint8_t sel : {kGerman, kEnglish}) {
            setLanguage(sel);
            EXPECT_EQ(lang(index), "UNDEFINED STRINGTABLE ENTRY") << index;
        }
}

}  // namespace
}  // namespace korvan
