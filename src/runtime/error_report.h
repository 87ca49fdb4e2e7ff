#pragma once
/// The run-time error report. When KORVAN stops on a fatal error it does
/// not end with a terse line: it restores the terminal, clears the screen
/// and writes a German report (category, the error's text, the operation
/// that was running, the error address). Running out of memory shows an
/// English out-of-memory screen instead. The exit status is 0 in every case.
///
/// Linux's fatal conditions map onto the error numbers: a segmentation
/// fault or bus error is 204 (or 202 when it hits the stack's guard), an
/// arithmetic fault 200, an illegal instruction 204, an abort 217 (not in
/// the table), an uncaught exception 217 (std::out_of_range 201,
/// std::bad_alloc the out-of-memory screen), allocation failure the
/// out-of-memory screen, and a failed read or write on an open file the
/// DOS or I/O number of its errno (see ioErrorCode).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvan {

/// An error address as segment and offset, relative to the program's start.
struct ErrorAddress {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

/// "DOS-Fehler", "I/O-Fehler", "Kritischer Fehler", "Fataler Fehler" or
/// "Unbekannte Fehlerkategorie" (UTF-8).
std::string_view errorCategory(int code);

/// The table text of an error number ("2 : Datei nicht gefunden"), or empty.
std::string_view errorText(int code);

/// The lines the exit handler writes for `code` (UTF-8, without line ends);
/// nothing for 0, the out-of-memory lines for 203.
std::vector<std::string> errorReportLines(int code, std::string_view operation,
                                          std::optional<ErrorAddress> address);

/// The out-of-memory screen's lines.
std::vector<std::string> outOfMemoryLines();

/// Installs the report as the program's only way to end on a fatal error:
/// signal handlers, terminate handler and new handler. Empties the current
/// operation name and writes "Fehlermeldungen initialisiert." to `fd`,
/// where later reports go too.
void installErrorReport(int fd = 2);

/// Ends the program through the report with error `code`: terminal
/// restored, screen cleared, report written, exit status 0.
[[noreturn]] void runtimeError(int code);

/// Ends the program with the out-of-memory screen, exit status 0.
[[noreturn]] void outOfMemory();

/// The error number for a failed read or write on an open file.
int ioErrorCode(int err, bool writing);

/// Ends the program through the report for a failed read or write of an
/// open file, with the number ioErrorCode gives for errno.
[[noreturn]] void ioFailure(bool writing);

}  // namespace korvan
