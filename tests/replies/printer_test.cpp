/*
 * Checks printing and exporting a message: the fixed-size printer setup record and its typed code
 * lists, the print job handed to an lpr command, the UTF-8 export file, and the setup dialog that
 * fills codes from a printer definition file. PrintTest puts a recording shell script named lpr
 * first on PATH. The script writes its arguments to lpr.args, copies the file named by its last
 * argument to lpr.job, and exits with failure while lpr.fail exists. The destructor restores PATH
 * and the global config.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/file_system.h"
#include "reader/msg_view.h"
#include "outgoing/open_board.h"
#include "replies/printer.h"
#include "settings/config.h"
#include "settings/language.h"
#include "quiet_host.h"
#include "support/board_fixture.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"
#include "support/tv/headless_app.h"
#include "tv/tcluster.h"
#include "tv/tdesktop.h"
#include "tv/tinputline.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"
#include "ui/services.h"

namespace korvan {
namespace {

using namespace korvan::testing;

// The record starts with the port byte, then length-prefixed code fields 26 bytes apart (lengths
// read at 1, 53 and 105 here), with UseLq at 131; decoding gives back an equal setup.
TEST(PrinterSetup, RecordBytesAndTypedCodes) {
    TPrinterSetup s;
    s.Port = 2;
    s.LqOn = "\x1Bx1";
    s.BoldOn = "\x1B" "E";
    s.InitCodes = "\x1B@";
    s.UseLq = true;
    std::array<std::uint8_t, kPrinterSetupSize> r = encodePrinterSetup(s);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(r[2], 27);
    EXPECT_EQ(r[53], 2);
    EXPECT_EQ(r[54], 27);
    EXPECT_EQ(r[105], 2);
    EXPECT_EQ(r[131], 1);
    EXPECT_EQ(decodePrinterSetup(r), s);

    // Decimal numbers split by commas or spaces are kept as their low eight bits, so 300 becomes
    // 44, a comma; "#27" gives nothing, and of 27 numbers only the first 25 are kept, as the loop
    // below builds.
    struct {
        const char* typed;
        std::string bytes;
    } cases[] = {{"27, 64", "\x1B@"}, {"27,64", "\x1B@"}, {"300", ","}, {"#27", ""}, {"", ""},
                 {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27", std::string()}};
    for (std::size_t i = 1; i <= 25; ++i) cases[5].bytes += static_cast<char>(i);
    for (const auto& c : cases) EXPECT_EQ(parseCodes(c.typed), c.bytes) << c.typed;
    // Codes are written back as a comma list without spaces.
    EXPECT_EQ(formatCodes("\x1B@"), "27,64");
}

// A board with one message and a recording lpr first on PATH: it keeps its
// arguments and the job's bytes, and fails when told to.
class PrintTest : public ::testing::Test {
protected:
    // oldPath is saved before the bin directory is prepended so the destructor can restore it; the
    // message mixes a CP437 byte, a 300-character line and a short last line for the wrap and
    // charset checks.
    PrintTest() : cwd(dir.path()), oldPath(std::getenv("PATH")) {
        setLanguage(kEnglish);
        config() = defaultConfig(dir.path());
        dir.write("B/CONTROL.DAT", "Board\r\nCity\r\nPhone\r\nSysop\r\n1,B\r\nd\r\nSAM\r\nm\r\n0\r\n0\r\n0\r\n1\r\nGeneral\r\n");
        TAreaRec a;
        a.AreaName = "General";
        a.AreaNum = 1;
        a.HighMsg = 1;
        writeAreaList(dir.file("B/"), {a});
        TMsgHdrRec h = fixtureHeader(1, "JOHN DOE", "ALL", "Printing");
        h.MsgDate = "12-16-26";
        h.MsgTime = "21:07";
        writeAreaMessages(dir.file("B/"), 1,
                          {{h, "\\RDRed line \x81\xE3" + std::string(300, 'L') + "\xE3\xE3" + "end\xE3"}});
        // The script finds the job file by looping to its last argument; its final test is its
        // exit status, so creating lpr.fail makes lpr fail. chmod makes it runnable.
        dir.write("bin/lpr", "#!/bin/sh\necho \"$@\" > " + dir.file("lpr.args") + "\nfor a; do f=$a; done\ncat \"$f\" > " +
                                 dir.file("lpr.job") + "\n[ ! -f " + dir.file("lpr.fail") + " ]\n");
        ::chmod(dir.file("bin/lpr").c_str(), 0755);
        ::setenv("PATH", (dir.file("bin") + ":" + oldPath).c_str(), 1);
    }
    ~PrintTest() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        config() = TConfigRec{};
    }
    // Boxes go to the ScriptedUserPort here, so tests read them from port.texts() rather than the
    // screen.
    TMsgView* open() {
        services = std::make_unique<Services>(config(), port, h.app(), realFileSystem());
        auto board = std::make_shared<OpenBoard>(config(), "B", kSystemsInf, realFileSystem());
        auto* w = new TMsgView(h.app().deskTop->getExtent(), board, 3, false, host, *services);
        h.desktopInsert(w);
        h.runUntilIdle();
        return w;
    }

    ScratchDir dir;
    WorkingDirectory cwd;
    std::string oldPath;
    HeadlessApp h;
    ScriptedUserPort port;
    QuietHost host;
    std::unique_ptr<Services> services;
};

TEST_F(PrintTest, TheJobReachesLprAsRawBytes) {
    TMsgView* w = open();
    TPrinterSetup s;
    s.Port = 1;
    s.BoldOn = "<B>";
    s.BoldOff = "</B>";
    s.LqOn = "<LQ>";
    s.LqOff = "</LQ>";
    s.InitCodes = "<INIT>";
    // KORPRN.CFG is rewritten between prints and the next job follows the new setup.
    auto r = encodePrinterSetup(s);
    dir.write("KORPRN.CFG", std::string(reinterpret_cast<const char*>(r.data()), r.size()));
    print_msg(w->services(), w->message(1));
    EXPECT_TRUE(port.texts().empty());
    // Port 1 starts the arguments with -l and names no queue; port 2 below adds -P LPT2.
    EXPECT_EQ(dir.read("lpr.args").substr(0, 3), "-l ");
    // Header values are padded to 30 columns (JOHN DOE's 8 characters plus 22 spaces). Body lines
    // are indented four spaces and the leading \RD code is not printed. The 300-character line is
    // cut after 255 characters counting the indent (4 + 251), and the rest follows with a fresh
    // indent. The job ends with a form feed.
    std::string pad = std::string(22, ' ');
    // Without UseLq the LQ sequences are never sent; text stays CP437.
    std::string expect = "<INIT>          Printed\r\n\r\n"
                         "    From : <B>JOHN DOE" + pad + "</B>    Area : <B>General\r\n</B>"
                         "    To   : <B>ALL" + std::string(27, ' ') + "</B>    Date : <B>12-16-26\r\n</B>"
                         "    Subj : <B>Printing" + pad + "</B>    Time : <B>21:07\r\n</B>"
                         "    " + std::string(68, '-') + "\r\n"
                         "    Red line \x81\r\n"
                         "    " + std::string(251, 'L') + "    " + std::string(49, 'L') + "\r\n"
                         "    \r\n    end\r\n\f";
    EXPECT_EQ(dir.read("lpr.job"), expect);

    // LPT2 with letter quality; then lpr failing.
    s.Port = 2;
    s.UseLq = true;
    r = encodePrinterSetup(s);
    dir.write("KORPRN.CFG", std::string(reinterpret_cast<const char*>(r.data()), r.size()));
    // With UseLq the LQ-on code follows the init codes and LQ-off comes just before the closing
    // form feed.
    print_msg(w->services(), w->message(1));
    EXPECT_EQ(dir.read("lpr.args").substr(0, 9), "-P LPT2 -");
    EXPECT_EQ(dir.read("lpr.job").substr(0, 10), "<INIT><LQ>");
    EXPECT_EQ(dir.read("lpr.job").substr(dir.read("lpr.job").size() - 6), "</LQ>\f");
    dir.write("lpr.fail", "");
    // A failing lpr shows one error box; the successful prints before it showed none.
    print_msg(w->services(), w->message(1));
    EXPECT_EQ(port.texts(), (std::vector<std::string>{"Error printing message"}));
}

TEST_F(PrintTest, NoLprMeansNoPrinterPort) {
    TMsgView* w = open();
    ::setenv("PATH", dir.file("nothing").c_str(), 1);
    print_msg(w->services(), w->message(1));
    EXPECT_EQ(port.texts(), (std::vector<std::string>{"Error opening Printer port!\rThere is no lpr command on PATH.",
                                                      "Error printing message"}));
}

TEST_F(PrintTest, ExportWritesUtf8WithAHeaderAndReplacesTheFile) {
    TMsgView* w = open();
    dir.write("OUT.TXT", "old contents that are longer than nothing");
    // The typed name and Enter choose OUT.TXT. The export uses LF line ends and no indent, puts
    // date and time on one line and keeps the 300-character line whole, and the old longer
    // contents are gone.
    h.keys("Alt-N");  // the name line of the file dialog
    h.type("OUT.TXT");
    h.keys("Enter");
    export_message(w->services(), w->message(1));
    std::string pad = std::string(22, ' ');
    EXPECT_EQ(dir.read("OUT.TXT"), "      Saved\n\nFrom : JOHN DOE" + pad + "Area : General\n"
                                   "  To : ALL" + std::string(27, ' ') + "\n"
                                   "Subj : Printing" + pad + "Date : 12-16-26   Time : 21:07\n" +
                                   std::string(68, '-') + "\nRed line ü\n" + std::string(300, 'L') + "\n\nend\n");
}

// The body is converted from the charset it was sent in, while the author's name becomes Jörg in
// every case; exportLines puts six header lines first, which is why the body starts at index 6.
TEST(ExportLines, TheTextGoesOutInUtf8FromTheSetItWasSentIn) {
    setLanguage(kEnglish);
    const struct {
        TextCharset charset;
        std::string text;
        std::vector<std::string> body;
    } cases[] = {
        // CP437 bytes become their characters.
        {TextCharset::Cp437, "Gr\x81\xE1" "e\xE3\\RDred\xE3", {"Grüße", "red"}},
        // UTF-8 is not read again as CP437; a hiragana is no line end.
        {TextCharset::Utf8, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\xE3\xE3\x81\x82\xE3", {"Grüße €", "あ"}},
        // Latin-1 (with Windows-1252's signs).
        {TextCharset::Latin1, "caf\xE9 \x80\xE3", {"café €"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = exportLines("General", fixtureHeader(1, "J\x94rg", "ALL", "Hi"), c.text, c.charset);
        ASSERT_EQ(lines.size(), 6 + c.body.size()) << c.text;
        EXPECT_EQ(lines[2].substr(0, 12), "From : Jörg") << c.text;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), c.body) << c.text;
    }
}

TEST_F(PrintTest, TheSetupDialogSavesTypedCodesAndTakesPrinters) {
    // The definition file holds fixed-size records; slot writes a length byte and the bytes into
    // 26-byte field s of record rec, and field 0 is each record's name, so two records give a list
    // of two.
    std::string prd(2 * kPrinterDefinitionSize, '\0');
    auto slot = [&](int rec, int s, const std::string& v) {
        prd[static_cast<std::size_t>(rec) * kPrinterDefinitionSize + 26 * static_cast<std::size_t>(s)] = static_cast<char>(v.size());
        prd.replace(static_cast<std::size_t>(rec) * kPrinterDefinitionSize + 26 * static_cast<std::size_t>(s) + 1, v.size(), v);
    };
    slot(0, 0, "Epson FX");
    slot(1, 0, "HP LaserJet");
    slot(1, 1, "\x1B" "E");
    slot(1, 2, "\x1B(s3B");
    slot(1, 20, "\x01");
    dir.write("KORVAN.PRD", prd);
    std::unique_ptr<TPrinterDlg> d(new TPrinterDlg(port, realFileSystem()));
    EXPECT_EQ(d->Printers->range, 2);
    // take_printer copies the focused record's codes into the input lines as comma lists: field 1
    // to Inputs[0], field 2 to Inputs[1] and field 20 to Inputs[3].
    d->Printers->focusItem(1);
    d->take_printer();
    EXPECT_EQ(d->Inputs[0]->getData(), "27,69");
    EXPECT_EQ(d->Inputs[1]->getData(), "27,40,115,51,66");
    EXPECT_EQ(d->Inputs[3]->getData(), "1");
    // "27, 300, #5" saves as ESC and a comma with #5 dropped, while Inputs[0]'s ESC E lands at
    // offset 105; port item 1 is saved as port byte 2.
    d->Inputs[2]->setData("27, 300, #5");
    d->Port->setData(1);
    ASSERT_TRUE(d->save_setup());
    std::string bytes = dir.read("KORPRN.CFG");
    ASSERT_EQ(bytes.size(), kPrinterSetupSize);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes.substr(79, 3), "\x02\x1B,");
    EXPECT_EQ(bytes.substr(105, 3), "\x02\x1B" "E");
}

}  // namespace
}  // namespace korvan
