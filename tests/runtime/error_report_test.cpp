/*
 * Checks the runtime error report: the text lines built from an error code, an optional operation
 * name and an optional segment:offset address, the out-of-memory screen, and the mapping from
 * errno values to report codes. Death tests then run the installed handlers in a child process for
 * a runtime error, a signal, uncaught exceptions and the new handler. Each child is expected to
 * print its report and exit with status 0.
 */
#include "runtime/error_report.h"

#include <csignal>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

#include "runtime/operation.h"

namespace korvan {
namespace {

using Lines = std::vector<std::string>;

TEST(ErrorReport, ReportLines) {
    const struct {
        int code;
        const char* operation;
        Lines lines;
    } cases[] = {
        // A table entry: category, then "#" and the entry.
        {2, "", {"KORVAN Laufzeit-Fehler, Art : DOS-Fehler", "#2 : Datei nicht gefunden"}},
        // In a category, but not in the table.
        {7, "", {"KORVAN Laufzeit-Fehler, Art : DOS-Fehler", "Unbekannter Laufzeit-Fehler: #7"}},
        {300, "", {"KORVAN Laufzeit-Fehler, Art : Fataler Fehler", "Unbekannter Laufzeit-Fehler: #300"}},
        {301, "",
         {"KORVAN Laufzeit-Fehler, Art : Unbekannte Fehlerkategorie", "Unbekannter Laufzeit-Fehler: #301"}},
        {101, "", {"KORVAN Laufzeit-Fehler, Art : I/O-Fehler", "#101 : Schreibfehler"}},
        {162, "", {"KORVAN Laufzeit-Fehler, Art : Kritischer Fehler", "#162 : Hardware-Fehler"}},
        {213, "", {"KORVAN Laufzeit-Fehler, Art : Fataler Fehler", "#213 : Collection index out of range"}},
        // The operation line has no blank before "auf.".
        {2, "TMsgView.Init",
         {"KORVAN Laufzeit-Fehler, Art : DOS-Fehler", "#2 : Datei nicht gefunden",
          "Fehler tauchte in Funktion/Prozedur TMsgView.Initauf."}},
        // Heap overflow: the out-of-memory screen instead.
        {203, "TMsgView.Init", outOfMemoryLines()},
        // A normal end writes nothing.
        {0, "TMsgView.Init", {}},
    };
    // Without an address a report has two lines, or three with an operation name; 300 is still
    // fatal, while 301 falls outside every category.
    for (const auto& c : cases) EXPECT_EQ(errorReportLines(c.code, c.operation, std::nullopt), c.lines) << c.code;
}

TEST(ErrorReport, AddressLineIsSegmentAndOffsetInUpperCaseHex) {
    // Each half is printed as four upper-case hex digits, so 0x0A1B and 0x00FF give 0A1B:00FF, on
    // a third line after the category and the entry.
    Lines lines = errorReportLines(200, "", ErrorAddress{0x0A1B, 0x00FF});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "#200 : Division durch 0");
    EXPECT_EQ(lines[2], "Adresse : 0A1B:00FF");
}

TEST(ErrorReport, OutOfMemoryScreen) {
    EXPECT_EQ(outOfMemoryLines(),
              (Lines{"Out of memory!", "KORVAN needs more memory to perform correctly.",
                     "Please supply more free memory by removing unneeded TSRs or loading your DOS", "high.",
                     "Sorry for the hassle."}));
}

TEST(ErrorReport, IoErrorCodes) {
    // The cases cover both values of the flag: with it set EACCES gives 5, ENOSPC 101 and EROFS
    // 150; with it clear ENOENT gives 2 and EINVAL 100.
    EXPECT_EQ(ioErrorCode(ENOENT, false), 2);
    EXPECT_EQ(ioErrorCode(EACCES, true), 5);
    EXPECT_EQ(ioErrorCode(ENOSPC, true), 101);
    EXPECT_EQ(ioErrorCode(EINVAL, false), 100);
    EXPECT_EQ(ioErrorCode(EROFS, true), 150);
}

// The real ends of the program: each runs in a child, whose exit status
// must be 0 and whose console output is the report.
// What an exception that nothing catches does: terminate with it in hand.
template <typename E>
[[noreturn]] void escape(E e) {
    // Throwing and catching first means std::terminate runs while an exception is being handled,
    // as for an uncaught one, so the installed handler can tell the exception types apart in its
    // report.
    try {
        throw e;
    } catch (...) {
        std::terminate();
    }
}

class ErrorReportDeathTest : public ::testing::Test {
protected:
    // The threadsafe style re-runs the test binary in the child up to the death statement instead
    // of forking the current process.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ErrorReportDeathTest, InstallWritesTheLineAndAReportEndsWithStatusZero) {
    // Installing the handlers prints a confirmation line first; the operation set afterwards
    // appears in the report, and the address varies from run to run, so only its form is matched.
    EXPECT_EXIT(
        {
            installErrorReport();
            setOperation("TMyApp.unpack");
            runtimeError(2);
        },
        ::testing::ExitedWithCode(0),
        "^Fehlermeldungen initialisiert\\.\nKORVAN Laufzeit-Fehler, Art : DOS-Fehler\n#2 : Datei nicht "
        "gefunden\nFehler tauchte in Funktion/Prozedur TMyApp\\.unpackauf\\.\nAdresse : [0-9A-F]{4}:[0-9A-F]{4}\n$");
}

TEST_F(ErrorReportDeathTest, SignalsExceptionsAndMemory) {
    // A raised SIGFPE is reported as fatal error 200.
    EXPECT_EXIT(
        {
            installErrorReport();
            clearOperation();
            std::raise(SIGFPE);
        },
        ::testing::ExitedWithCode(0), "Art : Fataler Fehler\n#200 : Division durch 0\nAdresse : ");
    // std::out_of_range maps to 201, while std::runtime_error has no entry and is reported as
    // unknown error 217.
    EXPECT_EXIT(
        {
            installErrorReport();
            escape(std::out_of_range("x"));
        },
        ::testing::ExitedWithCode(0), "#201 : Fehler bei Bereichs");
    EXPECT_EXIT(
        {
            installErrorReport();
            escape(std::runtime_error("x"));
        },
        ::testing::ExitedWithCode(0), "Art : Fataler Fehler\nUnbekannter Laufzeit-Fehler: #217\n");
    EXPECT_EXIT(
        {
            installErrorReport();
            escape(std::bad_alloc());
        },
        ::testing::ExitedWithCode(0), "Out of memory!\n.*Sorry for the hassle\\.\n$");
    // Calling the installed new handler directly prints the out-of-memory screen, just as an
    // escaped std::bad_alloc does.
    EXPECT_EXIT(
        {
            installErrorReport();
            std::get_new_handler()();
        },
        ::testing::ExitedWithCode(0), "Out of memory!\n");
}

}  // namespace
}  // namespace korvan
