/*
 * Drives TMyApp's Setup, Programs and Colours dialogs on a headless 80x25 screen with scripted
 * keys. It then checks the screen text, the global config(), and the bytes of KORVAN.CFG and
 * KORVAN.COL in a scratch directory that is also the working directory. The fixture saves a config
 * with MaxMsgsPerArea 50 and KeepMsgBase 0 before each test, and resets the language and config()
 * afterwards because both are global. Snapshots taken inside then() are captured while the queued
 * keys run, and are checked only after play returns. Plain tests cover number parsing, trailing
 * separators, directory creation and colour position records.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/colour_dialog.h"
#include "app/colour_scheme.h"
#include "app/config_dialog.h"
#include "app/tmyapp.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/scratch_dir.h"
#include "support/tv/headless_app.h"
#include "tv/tdesktop.h"
#include "ui/commands.h"

namespace korvan {
namespace {

using testing::HeadlessApp;
using testing::ScratchDir;
using testing::WorkingDirectory;

/// Counts the broadcasts that tell the packet manager to read its list again.
class BroadcastProbe : public TView {
public:
    // The zero-size rect draws nothing; adding evBroadcast to eventMask is what lets broadcasts
    // reach handleEvent at all.
    BroadcastProbe() : TView(TRect(0, 0, 0, 0)) { eventMask |= evBroadcast; }
    void handleEvent(TEvent& e) override {
        // Only cmPacketListChanged counts, so other broadcasts sent while the dialogs run leave
        // count alone.
        if (e.what == evBroadcast && e.message.command == cmPacketListChanged) ++count;
    }
    int count = 0;
};

class OptionsTest : public ::testing::Test {
protected:
    // Members start in declaration order, so dir exists before cwd changes into its path.
    OptionsTest() : cwd(dir.path()) {
        clock.setLocal(2026, 12, 16, 9, 5, 3);
        rec = defaultConfig(dir.path());
        rec.MaxMsgsPerArea = 50;
        rec.KeepMsgBase = 0;
        // Saved before any app starts, so TMyApp loads this record rather than defaults.
        EXPECT_TRUE(saveConfig(dir.file("KORVAN.CFG"), rec, nullptr, realFileSystem()));
    }
    // Runs after each test, even a failed one, so a German setting or a changed config() cannot
    // leak into the next test.
    ~OptionsTest() override {
        setLanguage(kEnglish);
        config() = TConfigRec{};
    }
    std::unique_ptr<HeadlessApp> start() {
        // The factory receives the backend HeadlessApp drives and reads the fixture's clock by
        // reference.
        auto app = std::make_unique<HeadlessApp>(TPoint{80, 25}, [&](ScreenBackend& b) -> TProgram* {
            return new TMyApp(b, CommandLine{}, clock, realFileSystem());
        });
        // Lets start-up finish before a test queues its own input.
        app->runUntilIdle();
        return app;
    }
    TMyApp& my(HeadlessApp& app) { return static_cast<TMyApp&>(app.app()); }
    /// Queues `command` as if chosen from the menu.
    void choose(HeadlessApp& app, std::uint16_t command) {
        // command is captured by value because the lambda runs later, while the queued steps play.
        app.then([&app, command] { app.app().putEvent(TEvent::command(evCommand, command)); });
        // An empty poll, so that the command is taken before the next key.
        app.backend().pushDelay(1);
    }
    std::string cfg() { return dir.read("KORVAN.CFG"); }
    // Length byte at `at`, then that many bytes: "\x03abc" read at 0 gives "abc".
    static std::string pascal(const std::string& bytes, std::size_t at) {
        return bytes.substr(at + 1, static_cast<std::uint8_t>(bytes[at]));
    }
    static int word(const std::string& bytes, std::size_t at) {
        // Little-endian 16-bit value: bytes C8 00 give 200.
        return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
    }

    // Declared before cwd, so cwd is destroyed first and the working directory is left before the
    // scratch directory goes.
    ScratchDir dir;
    WorkingDirectory cwd;
    FixedClock clock;
    TConfigRec rec;
};

TEST(ConfigFields, MaximumMessagesAndTrailingSeparator) {
    // Leading spaces are accepted and trailing ones are not; anything that is not a whole number
    // from 0 to 65535, including an empty or blank field, gives 0.
    const std::pair<const char*, int> maxima[] = {
        {" 200", 200}, {"200", 200}, {"abc", 0}, {"12a", 0}, {"-5", 0}, {"99999", 0},
        {"65535", 65535}, {"", 0}, {"   ", 0}, {"200 ", 0},
    };
    for (auto [text, want] : maxima) EXPECT_EQ(parseMaxMsgs(text), want) << '"' << text << '"';

    // A "/" is added only when it is missing and the result still fits the limit: 39 characters
    // plus "/" makes 40 and fits 40, while 40 characters stay as typed.
    EXPECT_EQ(withSeparator("", 80), "");
    EXPECT_EQ(withSeparator("/q", 80), "/q/");
    EXPECT_EQ(withSeparator("/q/", 80), "/q/");
    EXPECT_EQ(withSeparator("~/my qwk", 80), "~/my qwk/");
    EXPECT_EQ(withSeparator(std::string(39, 'a'), 40), std::string(39, 'a') + "/");
    EXPECT_EQ(withSeparator(std::string(40, 'a'), 40), std::string(40, 'a'));  // no room: kept as typed
}

TEST(ConfigFields, CreatingAPathMakesEveryMissingParentAndOnlyDirectories) {
    ScratchDir dir;
    // umask can only be read by setting it, so the old mask is put straight back; with mask 022
    // each new directory must be 0755.
    mode_t mask = ::umask(022);
    ::umask(mask);
    // The path has a space, a non-ASCII byte and a trailing separator, and each of its three
    // levels must end up a directory.
    std::string deep = dir.file("a/b c/d\x84/");
    ASSERT_TRUE(createDirectories(realFileSystem(), deep));
    for (const char* part : {"a", "a/b c", "a/b c/d\x84"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(part).c_str(), &st), 0) << part;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0755 & ~mask) << part;
    }
    // Directories that already exist count as success.
    EXPECT_TRUE(createDirectories(realFileSystem(), deep));  // already there
    dir.write("plain", "data");
    // A plain file in the way fails both as the target and as a parent, and its contents stay
    // untouched.
    EXPECT_FALSE(createDirectories(realFileSystem(), dir.file("plain")));
    EXPECT_FALSE(createDirectories(realFileSystem(), dir.file("plain/sub/")));
    EXPECT_EQ(dir.read("plain"), "data");
}

// The saved record is German, 25 lines, SwapMode 2 and ConfirmExit on; the dialog has to show
// exactly these values.
TEST_F(OptionsTest, SetupOpensOnTheRecordWithTheQwkPathFocused) {
    rec.Language = 1;
    rec.Lines4350 = 0;
    rec.SwapMode = 2;
    rec.ConfirmExit = 1;
    ASSERT_TRUE(saveConfig(dir.file("KORVAN.CFG"), rec, nullptr, realFileSystem()));
    auto app = start();
    std::vector<int> contexts;
    choose(*app, cmSetup);
    std::string shown;
    app->then([&] {
        shown = app->screenText();
        contexts.push_back(app->app().getHelpCtx());
    });
    // Eight Tabs visit the remaining eight of the nine controls, and the help context is recorded
    // on each.
    for (int i = 0; i < 8; ++i) {
        app->keys("Tab");
        app->then([&] { contexts.push_back(app->app().getHelpCtx()); });
    }
    app->play("Esc");
    // QWK, REP, Compress, maximum, MsgBase, Swap, Language, Screen, options.
    EXPECT_EQ(contexts, (std::vector<int>{18, 19, 20, 24, 21, 26, 22, 23, 25}));
    // The texts are German because the saved record has Language 1, and " 50 " is the fixture's
    // maximum.
    for (const char* want : {"Konfiguration", "QWK-Pfad : ", "Compress :", "(•) auf Platte", "(•) Deutsch",
                             "(•) 25 Zeilen", "[X] Ende bestätigen", "[ ] Nachrichten behalten", "Sound via ADLIB",
                             " 50 "})
        EXPECT_NE(shown.find(want), std::string::npos) << want << "\n" << shown;
}

// The QWK path is a new two-level directory, the REP path lies under the plain file afile, the
// maximum is " 200", and Alt-D and Alt-K flip two buttons before OK. Each path then asks a
// question that Enter answers with Yes.
TEST_F(OptionsTest, OkAppliesCreatesTheQwkPathSavesAndSwitchesTheMenuAtOnce) {
    dir.write("afile", "x");
    auto app = start();
    // Inserted into the desktop so it sees the broadcast that OK sends.
    auto* probe = new BroadcastProbe;
    app->desktopInsert(probe);
    std::string qwk = dir.path() + "new qwk/in";
    std::string rep = dir.path() + "afile/rep";
    choose(*app, cmSetup);
    app->type(qwk);
    app->keys("Tab");
    app->type(rep);
    app->keys("Tab Tab");
    app->type(" 200");
    app->keys("Alt-D Alt-K Enter");
    std::string question;
    app->then([&] { question = app->screenText(); });
    app->keys("Enter");  // Yes: create the QWK path
    app->keys("Enter");  // Yes: try the REP path under a plain file
    std::string report;
    app->then([&] { report = app->screenText(); });
    app->play("Enter");

    // The question is already in German, so Alt-D takes effect when OK is pressed, before the
    // paths are checked.
    for (const std::string& want : std::vector<std::string>{"Verzeichnis", qwk + "/", "nicht gefunden.", "Verzeichnis anlegen?"})
        EXPECT_NE(question.find(want), std::string::npos) << want << "\n" << question;
    EXPECT_NE(report.find("Konnte Verzeichnis nicht erzeugen:"), std::string::npos) << report;
    EXPECT_TRUE(directoryExists(realFileSystem(), qwk));
    EXPECT_EQ(dir.read("afile"), "x");
    // Exactly one broadcast, although two paths changed.
    EXPECT_EQ(probe->count, 1);
    // The menu bar turns German at once, without a restart; the status line stays in English.
    EXPECT_EQ(app->screenRows(0, 0),
              "  ≡  Paket  Nachricht  Suchen  Bereich  Management  Optionen  Fenster  09:05:03");
    EXPECT_EQ(app->screenRows(24, 24), " ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply");

    std::string b = cfg();
    // The whole record is written at its fixed size, whatever fields changed.
    ASSERT_EQ(b.size(), kConfigSize);
    EXPECT_EQ(pascal(b, 162), qwk + "/");
    EXPECT_EQ(pascal(b, 81), rep + "/");  // kept as typed, with the separator
    EXPECT_EQ(word(b, 582), 200);
    EXPECT_EQ(word(b, 584), 1);
    EXPECT_EQ(b[591], 1);  // Keep message base
    // The rest of the record is saved as it was.
    TConfigRec want = rec;
    want.QwkPath = qwk + "/";
    want.RepPath = rep + "/";
    want.MaxMsgsPerArea = 200;
    want.Language = 1;
    want.KeepMsgBase = 1;
    // Decoding the full record against rec with only the edited fields changed shows that every
    // other field was written back unchanged, on disk and in config() alike.
    EXPECT_EQ(decodeConfig(reinterpret_cast<const std::uint8_t*>(b.data())), want);
    EXPECT_EQ(config(), want);
}

TEST_F(OptionsTest, HelpFollowsTheFocusedControl) {
    auto app = start();
    choose(*app, cmSetup);
    std::string onQwk, onMax;
    app->keys("Alt-H");  // the Help button leaves the focus where it was
    app->then([&] { onQwk = app->screenText(); });
    app->keys("Esc Tab Tab Tab F1");
    app->then([&] { onMax = app->screenText(); });
    app->play("Esc Esc");
    EXPECT_NE(onQwk.find("The directory where KORVAN looks for QWK packets"), std::string::npos) << onQwk;
    EXPECT_NE(onMax.find("The most messages kept in each area"), std::string::npos) << onMax;
}

// A 100-character QWK path goes into an 80-character line, the packer field gets a non-ASCII
// letter, and the maximum field gets an oversized number.
TEST_F(OptionsTest, OverlongAndOddFieldsAreCutOrStoredAsTyped) {
    auto app = start();
    choose(*app, cmSetup);
    std::string longPath = dir.path() + std::string(100, 'p');
    app->type(longPath);  // the line takes 80 characters
    app->keys("Tab Tab");
    app->type("~/arc ä");  // stored in code page 437
    app->keys("Tab");
    app->type("99999999");  // the line takes 5: 99999 is no word
    app->keys("Enter");
    std::string question;
    app->then([&] { question = app->screenText(); });
    // Esc answers No, so nothing is created and the path keeps its typed form.
    app->play("Esc");  // No: the path stays as typed
    EXPECT_NE(question.find("not found."), std::string::npos) << question;
    // The 80 kept characters fill the field, so no "/" is added, as in withSeparator.
    EXPECT_EQ(config().QwkPath, longPath.substr(0, 80));  // full: no room for "/"
    EXPECT_FALSE(directoryExists(realFileSystem(), config().QwkPath));
    EXPECT_EQ(config().PackerDir, "~/arc \x84/");
    // 99999 is beyond 65535, so it is stored as 0, as parseMaxMsgs does.
    EXPECT_EQ(config().MaxMsgsPerArea, 0);
    std::string b = cfg();
    EXPECT_EQ(pascal(b, 162), longPath.substr(0, 80));
    // The packer directory is the Pascal string at the start of the record.
    EXPECT_EQ(pascal(b, 0), "~/arc \x84/");
}

// Without a config file the app starts from defaultConfig(dir.path()); Alt-W flips ShowWelcome and
// OK saves the whole record.
TEST_F(OptionsTest, OnlyACheckBoxChangedStillSavesTheWholeRecordAndNoRescan) {
    std::remove(dir.file("KORVAN.CFG").c_str());
    auto app = start();  // defaults, from no file
    auto* probe = new BroadcastProbe;
    app->desktopInsert(probe);
    choose(*app, cmSetup);
    app->play("Alt-W Enter");
    TConfigRec want = defaultConfig(dir.path());
    want.ShowWelcome = 0;
    std::string b = cfg();
    ASSERT_EQ(b.size(), kConfigSize);
    EXPECT_EQ(decodeConfig(reinterpret_cast<const std::uint8_t*>(b.data())), want);
    // No broadcast when only a check box changed.
    EXPECT_EQ(probe->count, 0);
}

// Alt-D followed by Esc must leave the language, the path and the file as they were.
TEST_F(OptionsTest, CancelChangesNothingAndAFailedSaveKeepsTheOldFile) {
    const std::string before = cfg();
    auto app = start();
    choose(*app, cmSetup);
    app->type("/elsewhere");
    app->play("Alt-D Esc");
    EXPECT_EQ(config().QwkPath, rec.QwkPath);
    EXPECT_NE(app->screenRows(0, 0).find("Packet  Message"), std::string::npos);
    EXPECT_EQ(cfg(), before);

    // The temporary file cannot be made: the old file stays whole.
    dir.write("KORVAN.CFG.tmp/blocker", "");
    choose(*app, cmSetup);
    app->keys("Alt-K Enter");
    std::string shown;
    app->then([&] { shown = app->screenText(); });
    app->play("Enter");
    EXPECT_NE(shown.find("Error saving config file!"), std::string::npos) << shown;
    EXPECT_EQ(cfg(), before);
    EXPECT_EQ(config().KeepMsgBase, 1);  // in memory all the same

    // The Programs dialog saves the same file, meets the same block and shows its own message.
    choose(*app, cmPrograms);
    app->keys("Enter");
    app->then([&] { shown = app->screenText(); });
    app->play("Enter");
    EXPECT_NE(shown.find("Error saving file KORVAN.CFG"), std::string::npos) << shown;
    EXPECT_EQ(cfg(), before);
}

// Alt-4 picks the 43/50-line mode and Alt-2 picks 25 lines; the extra idle run lets the backend
// take the new height before it is checked.
TEST_F(OptionsTest, ScreenButtonsSwitchTheLines) {
    auto app = start();
    choose(*app, cmSetup);
    app->play("Alt-4 Enter");
    app->runUntilIdle();
    EXPECT_EQ(config().Lines4350, 1);
    EXPECT_EQ(app->backend().height(), 50);
    choose(*app, cmSetup);
    app->play("Alt-2 Enter");
    app->runUntilIdle();
    EXPECT_EQ(config().Lines4350, 0);
    EXPECT_EQ(app->backend().height(), 25);
}

// The Programs dialog edits pack, options and unpack programs for PKZIP, ARJ, LHA and PAK; the
// pack program for PKZIP is PackProg[1] and ARJ's options are PackOpts[2].
TEST_F(OptionsTest, ProgramsDialogEditsTheSixteenLines) {
    auto app = start();
    choose(*app, cmPrograms);
    std::string shown;
    app->then([&] { shown = app->screenText(); });
    // Pack program of PKZIP has the focus; five Tabs reach ARJ's pack options.
    app->type("pkzip25");
    app->keys("Tab Tab Tab Tab Tab");
    app->type("-x");
    app->play("Enter");
    for (const char* want : {"Configure Programs", "Type", "Pack", "Options", "Unpack", "PKZIP", "ARJ", "LHA", "PAK",
                             "unzip", "jlha"})
        EXPECT_NE(shown.find(want), std::string::npos) << want << "\n" << shown;
    std::string b = cfg();
    EXPECT_EQ(pascal(b, 366), "pkzip25");
    EXPECT_EQ(pascal(b, 494 + 11), "-x");
    EXPECT_EQ(pascal(b, 430), "unzip");
    EXPECT_EQ(config().PackOpts[2], "-x");

    // Esc discards "gone", so both config() and the file keep "pkzip25".
    choose(*app, cmPrograms);
    app->type("gone");
    app->play("Esc");
    EXPECT_EQ(config().PackProg[1], "pkzip25");
    EXPECT_EQ(pascal(cfg(), 366), "pkzip25");
}

// There are five colour groups, and the last has five items whose palette indexes are not in
// order.
TEST(ColourGroups, PositionRecordMustFitTheGroups) {
    auto groups = korvanColourGroups();
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[4].items.size(), 5u);
    EXPECT_EQ(groups[4].items[0].index, 64);
    EXPECT_EQ(groups[4].items[1].index, 74);
    EXPECT_EQ(groups[4].items[2].index, 70);
    EXPECT_EQ(groups[4].items[3].index, 73);
    EXPECT_EQ(groups[4].items[4].index, 81);
    using P = std::vector<std::uint8_t>;
    const P good = {4, 5, 0, 0, 0, 0, 4};
    // fittingPosition returns a fitting record unchanged and an empty one otherwise; each bad
    // record differs from a fitting one in its length or in a single value.
    EXPECT_EQ(fittingPosition(good, groups), good);
    for (const P& bad : {P{}, P{5, 5, 0, 0, 0, 0, 0}, P{0, 4, 0, 0, 0, 0}, P{0, 5, 0, 0, 0, 0},
                         P{0, 5, 0, 0, 0, 0, 5}, P{0, 6, 0, 0, 0, 0, 0, 0}})
        EXPECT_TRUE(fittingPosition(bad, groups).empty()) << bad.size();
}

// Edits one colour, saves with Alt-S, then restarts to check that both the palette and the
// dialog's position come back from KORVAN.COL.
TEST_F(OptionsTest, ColourDialogSavesPaletteAndPositionAndReopensThere) {
    std::string built;
    {
        auto app = start();
        built = my(*app).storedPalette();
        choose(*app, cmColours);
        // Message group, its first item "Text", then its background one step on.
        app->keys("Down Down Down Down Tab Down Up Tab Tab Right");
        app->play("Alt-S");
        std::string col = dir.read("KORVAN.COL");
        // One length byte of 101, the 101 palette bytes, then eight more bytes for the position.
        ASSERT_EQ(col.size(), 1u + 101 + 1 + 7);
        EXPECT_EQ(col[0], 101);
        EXPECT_EQ(static_cast<std::uint8_t>(col[64]), 0x11);  // Text: blue on blue
        // File byte i+1 holds palette entry i, so the edited entry 63 is col[64] and all other
        // bytes match the built palette.
        EXPECT_EQ(col.substr(1, 63), built.substr(0, 63));
        EXPECT_EQ(col.substr(65, 101 - 64), built.substr(64));
        EXPECT_EQ(col.substr(102), std::string("\x07\x04\x05\x00\x00\x00\x00\x00", 8));
        // Saved and closed on it: the views take the colours at once, every
        // colour code on the background of "Text".
        EXPECT_EQ(static_cast<std::uint8_t>(my(*app).storedPalette()[63]), 0x11);
        std::string views = paletteForViews(my(*app).storedPalette());
        // View palette positions count from 1, hence i - 1; mask 0x70 keeps the background bits.
        for (int i = 65; i <= 80; ++i) EXPECT_EQ(static_cast<std::uint8_t>(views[i - 1]) & 0x70, 0x10) << i;
    }
    // A restart brings both back: saving at once writes the same file.
    auto app = start();
    EXPECT_EQ(static_cast<std::uint8_t>(my(*app).storedPalette()[63]), 0x11);
    std::string first = dir.read("KORVAN.COL");
    std::remove(dir.file("KORVAN.COL").c_str());
    choose(*app, cmColours);
    app->play("Alt-S");
    EXPECT_EQ(dir.read("KORVAN.COL"), first);
}

TEST_F(OptionsTest, ColourDialogCancelKeepsTheColoursAndBadPositionsOpenOnTheFirstItem) {
    // A palette built from 63 bytes of 0x07 is saved together with a position the groups cannot
    // hold.
    std::string built = buildAppPalette(std::string(63, '\x07'));
    ColourFile file{built, {3, 5, 9, 9, 9, 9, 9}};  // items past every group's end
    ASSERT_TRUE(saveColourFile(realFileSystem(), dir.file("KORVAN.COL"), file, nullptr));
    auto app = start();
    const std::string before = my(*app).storedPalette();
    choose(*app, cmColours);
    // Moving around and then cancelling leaves both the stored palette and the file's position
    // bytes untouched.
    app->play("Tab Right Right Esc");
    EXPECT_EQ(my(*app).storedPalette(), before);
    EXPECT_EQ(dir.read("KORVAN.COL").substr(102), std::string("\x07\x03\x05\x09\x09\x09\x09\x09", 8));
    choose(*app, cmColours);
    // After reopening from the bad position, saving at once writes the reset position the dialog
    // started from.
    app->play("Alt-S");
    EXPECT_EQ(dir.read("KORVAN.COL").substr(102), std::string("\x07\x00\x05\x00\x00\x00\x00\x00", 8));
}

TEST_F(OptionsTest, AFailedColourSaveSaysSoAndLeavesTheOldFile) {
    ColourFile file{buildAppPalette(std::string(63, '\x07')), {}};
    ASSERT_TRUE(saveColourFile(realFileSystem(), dir.file("KORVAN.COL"), file, nullptr));
    const std::string before = dir.read("KORVAN.COL");
    // A directory named KORVAN.COL.tmp blocks the temporary file, as with KORVAN.CFG.
    dir.write("KORVAN.COL.tmp/blocker", "");
    auto app = start();
    choose(*app, cmColours);
    app->keys("Alt-S");
    std::string shown;
    app->then([&] { shown = app->screenText(); });
    // Enter closes the error box and Esc closes the dialog; the old file must survive unchanged.
    app->play("Enter Esc");
    EXPECT_NE(shown.find("Error saving file KORVAN.COL"), std::string::npos) << shown;
    EXPECT_EQ(dir.read("KORVAN.COL"), before);
}

}  // namespace
}  // namespace korvan
