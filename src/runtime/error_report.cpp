/*
 * Reports fatal errors as a numbered runtime-error text and ends the process. installErrorReport
 * records the output descriptor, the program's load address and the stack's top and limit in
 * file-level state, then routes fatal signals, std::terminate and failed allocations here. Each
 * path ends in finish or outOfMemory, which restore the terminal, clear the screen when it is a
 * terminal, write the report without allocating and call _exit(0). installErrorReport should run
 * before any error, since addresses and stack-overflow detection use what it records;
 * errorReportLines gives the same text as lines without exiting.
 */
#include "runtime/error_report.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <link.h>
#include <new>
#include <stdexcept>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/terminal_restore.h"
#include "runtime/operation.h"

namespace korvan {
namespace {

// The report is German on purpose, whatever language the user chose; the
// texts are written straight to the console, so they are kept in UTF-8.
struct ErrorEntry {
    // The number the text is looked up by; the text itself already begins with it.
    int code;
    const char* text;
};
// Looked up by formatReport and errorText; a code not listed gets the "Unbekannter
// Laufzeit-Fehler" line instead.
constexpr ErrorEntry kErrors[] = {
    {1, "1 : Ungültiger Dos-Systemaufruf"},
    {2, "2 : Datei nicht gefunden"},
    {3, "3 : Pfad nicht gefunden"},
    {4, "4 : Zu viele Dateien geöffnet"},
    {5, "5 : Dateizugriff verweigert"},
    {6, "6 : Dateizeiger ungültig"},
    {8, "8 : Nicht genug Speicher"},
    {12, "12 : Ungültiger Zugriffsmodus"},
    {15, "15 : Ungültige Laufwerksnummer"},
    {16, "16 : Aktuelles Directory kann nicht gelöscht werden"},
    {17, "17 : Rename kann nicht über mehrere Laufwerke arbeiten"},
    {100, "100 : Lesefehler"},
    {101, "101 : Schreibfehler"},
    {102, "102 : Datei nicht zugeordnet"},
    {103, "103 : Datei nicht geöffnet"},
    {104, "104 : Datei nicht zum Lesen geöffnet"},
    {105, "105 : Datei nicht zum Schreiben geöffnet"},
    {106, "106 : Ungültiges Zahlenformat"},
    {150, "150 : Diskette schreibgeschützt"},
    {151, "151 : Gerät unbekannt"},
    {152, "152 : Laufwerk nicht bereit"},
    {153, "153 : Unbekannter Befehl"},
    {154, "154 : Prüfsummenfehler"},
    {155, "155 : Disk-Parameterblock falsch"},
    {156, "156 : Sektorfehler"},
    {157, "157 : Unbekanntes Format"},
    {158, "158 : Sektor nicht gefunden"},
    {159, "159 : Kein Papier im Drucker"},
    {160, "160 : Fehler beim Schreiben auf Gerät"},
    {161, "161 : Fehler beim Lesen von Gerät"},
    {162, "162 : Hardware-Fehler"},
    {200, "200 : Division durch 0"},
    {201, "201 : Fehler bei Bereichsüberprüfung"},
    {202, "202 : Stack-Überlauf"},
    {203, "203 : Heap-Überlauf"},
    {204, "204 : Unzulässige Zeiger-Operation"},
    {205, "205 : Fliesskomma-Überlauf"},
    {206, "206 : Fliesskomma-Unterlauf"},
    {207, "207 : Fliesskomma-Fehler"},
    {208, "208 : Overlay-Manager nicht installiert"},
    {209, "209 : Fehler beim Lesen der Overlay-Datei"},
    {210, "210 : Objekt nicht initialisiert"},
    {211, "211 : Aufruf einer abstrakten Methode"},
    {212, "212 : Stream registration error"},
    {213, "213 : Collection index out of range"},
    {214, "214 : Collection overflow error"},
};

// Code 203 and failed allocations print only these lines, without category, operation or address.
constexpr const char* kOutOfMemory[] = {
    "Out of memory!",
    "KORVAN needs more memory to perform correctly.",
    "Please supply more free memory by removing unneeded TSRs or loading your DOS",
    "high.",
    "Sorry for the hassle.",
};

constexpr int kUncaught = 217;  // no table text: "Unbekannter Laufzeit-Fehler"

// Standard error until installErrorReport gives another descriptor.
int reportFd = 2;
// Load address of the program's own object; reported addresses are made relative to it.
std::uintptr_t programBase = 0;
// Address of a local in installErrorReport, taken as the top of the stack.
std::uintptr_t stackTop = 0;
std::size_t stackLimit = 0;
// Set by whichever report starts first; a second fatal error then exits at once without writing.
volatile std::sig_atomic_t reporting = 0;

// A fixed buffer the report is put together in, so that writing it needs no
// allocation: a fatal signal may have come from inside the allocator.
struct Out {
    // Output beyond 2048 bytes is dropped, not wrapped.
    char buf[2048];
    std::size_t len = 0;
    void add(const char* s) { add(s, std::strlen(s)); }
    void add(const char* s, std::size_t n) {
        // Copies only what still fits; once the buffer is full, further adds do nothing.
        if (n > sizeof buf - len) n = sizeof buf - len;
        std::memcpy(buf + len, s, n);
        len += n;
    }
    // Digits are produced lowest first and written back in reverse: -42 gives "24-" in tmp and
    // "-42" in the buffer.
    void addDecimal(long v) {
        char tmp[24];
        int i = 0;
        bool neg = v < 0;
        // Negating in unsigned arithmetic also works for the most negative long.
        unsigned long u = neg ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        do {
            tmp[i++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (neg) tmp[i++] = '-';
        while (i) add(&tmp[--i], 1);
    }
    // Exactly four uppercase digits, highest first: 0x2345 gives "2345" and 0xA gives "000A".
    void addHex4(unsigned v) {
        static const char digits[] = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4) add(&digits[(v >> shift) & 0xF], 1);
    }
};

// Code 0 produces nothing. Other reports are a category line, the table text or an unknown-error
// line, then the operation if any, then the address if any.
void formatReport(Out* out, int code, std::string_view op, const ErrorAddress* address) {
    if (code == 0) return;
    if (code == 203) {
        for (const char* line : kOutOfMemory) {
            out->add(line);
            out->add("\n");
        }
        return;
    }
    out->add("KORVAN Laufzeit-Fehler, Art : ");
    // The category comes from the code's range, independent of whether the table knows the code.
    std::string_view category = errorCategory(code);
    out->add(category.data(), category.size());
    out->add("\n");
    bool matched = false;
    for (const auto& e : kErrors) {
        if (e.code != code) continue;
        out->add("#");
        out->add(e.text);
        out->add("\n");
        matched = true;
    }
    if (!matched) {
        out->add("Unbekannter Laufzeit-Fehler: #");
        out->addDecimal(code);
        out->add("\n");
    }
    // The name of the operation running when the error came, taken by finish from
    // currentOperation.
    if (!op.empty()) {
        out->add("Fehler tauchte in Funktion/Prozedur ");
        out->add(op.data(), op.size());
        out->add("auf.\n");
    }
    if (address) {
        out->add("Adresse : ");
        out->addHex4(address->segment);
        out->add(":");
        out->addHex4(address->offset);
        out->add("\n");
    }
}

// Retries when interrupted by a signal and stops quietly on any other failure or a zero-byte
// write.
void writeAll(const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(reportFd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // the report does not check its output
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void clearScreen() {
    // ANSI sequences reset attributes, home the cursor and clear the screen; skipped when the
    // report goes to a file or pipe.
    if (::isatty(reportFd)) writeAll("\x1b[0m\x1b[H\x1b[2J", 11);
}

ErrorAddress addressOf(std::uintptr_t ip) {
    // Made relative to the program's load address; an address below it is used as it is.
    std::uintptr_t rel = ip >= programBase ? ip - programBase : ip;
    // The relative address is split into a high and a low 16-bit half: 0x12345 gives segment 0001
    // and offset 2345. Bits above 32 are dropped.
    return {static_cast<std::uint16_t>(rel >> 16), static_cast<std::uint16_t>(rel)};
}

// Shared end of every report; it never returns and always exits with status 0.
[[noreturn]] void finish(int code, const ErrorAddress* address) {
    if (reporting) ::_exit(0);  // a fault inside the report itself
    reporting = 1;
    // The terminal is restored first, so the report is written to a normal screen.
    restoreTerminal();
    clearScreen();
    Out out;
    formatReport(&out, code, currentOperation(), address);
    writeAll(out.buf, out.len);
    ::_exit(0);
}

// SIGFPE gives 200, SIGABRT 217, and SIGSEGV, SIGBUS and SIGILL 204, except that a SIGSEGV near
// the stack's limit gives 202.
void onSignal(int sig, siginfo_t* info, void* context) {
    int code = 204;
    if (sig == SIGFPE) code = 200;
    else if (sig == SIGABRT) code = kUncaught;
    // With an 8 MiB limit, a fault between 4 MiB and 9 MiB below the recorded stack top counts as
    // a stack overflow.
    if (sig == SIGSEGV && info && stackTop) {
        auto fault = reinterpret_cast<std::uintptr_t>(info->si_addr);
        // A fault just below the stack's limit is the stack running over.
        if (fault < stackTop && stackTop - fault < stackLimit + (1u << 20) && stackTop - fault > stackLimit / 2)
            code = 202;
    }
    ErrorAddress address;
    const ErrorAddress* at = nullptr;
#if defined(__x86_64__)
    // Only on x86-64 is the faulting instruction's address taken from the saved registers;
    // elsewhere no address is reported.
    if (context) {
        auto* uc = static_cast<ucontext_t*>(context);
        address = addressOf(static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]));
        at = &address;
    }
#else
    (void)context;
#endif
    finish(code, at);
}

// Reached for an exception nobody caught, or a direct std::terminate call with no exception, which
// gives 217.
void onTerminate() {
    int code = kUncaught;
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            // Running out of memory gets its own message and exits inside outOfMemory.
            outOfMemory();
        } catch (const std::out_of_range&) {
            // std::out_of_range is reported as code 201.
            code = 201;
        } catch (...) {
        }
    }
    finish(code, nullptr);
}

// Called by dl_iterate_phdr for each loaded object; returning 1 stops after the first.
int findBase(dl_phdr_info* info, std::size_t, void* data) {
    *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
    return 1;  // the first object is the program itself
}

}  // namespace

// 217 falls into the 200 to 300 range and is a "Fataler Fehler"; 0 or 107 are an unknown category.
std::string_view errorCategory(int code) {
    if (code >= 1 && code <= 17) return "DOS-Fehler";
    if (code >= 100 && code <= 106) return "I/O-Fehler";
    if (code >= 150 && code <= 162) return "Kritischer Fehler";
    if (code >= 200 && code <= 300) return "Fataler Fehler";
    return "Unbekannte Fehlerkategorie";
}

std::string_view errorText(int code) {
    for (const auto& e : kErrors)
        if (e.code == code) return e.text;
    // An empty view when the code is not in the table.
    return {};
}

// The same text finish writes, split into lines; the final newline gives no empty last line.
std::vector<std::string> errorReportLines(int code, std::string_view operation,
                                          std::optional<ErrorAddress> address) {
    Out out;
    formatReport(&out, code, operation, address ? &*address : nullptr);
    std::vector<std::string> lines;
    std::string_view all(out.buf, out.len);
    while (!all.empty()) {
        auto nl = all.find('\n');
        lines.emplace_back(all.substr(0, nl));
        all.remove_prefix(nl == std::string_view::npos ? all.size() : nl + 1);
    }
    return lines;
}

// The out-of-memory lines without ending the process.
std::vector<std::string> outOfMemoryLines() { return {std::begin(kOutOfMemory), std::end(kOutOfMemory)}; }

void installErrorReport(int fd) {
    reportFd = fd;
    // Starts with no current operation, so a report names none until one is set.
    clearOperation();
    ::dl_iterate_phdr(findBase, &programBase);
    int local = 0;
    // Taken in this frame, so the earlier it is called the closer this is to the stack's real top.
    stackTop = reinterpret_cast<std::uintptr_t>(&local);
    rlimit rl{};
    // 8 MiB when the limit cannot be read or is unlimited.
    stackLimit = (::getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
                     ? static_cast<std::size_t>(rl.rlim_cur)
                     : std::size_t{8} << 20;

    // The handlers run on a stack of their own, so a stack overflow can be reported.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = onSignal;
    // SA_ONSTACK puts the handler on altStack; without it an overflowed stack could not run the
    // handler.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    // The same handler covers all five signals; other signals keep their behaviour.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(sig, &sa, nullptr);

    std::set_terminate(onTerminate);
    // A failed new reports and exits instead of throwing std::bad_alloc.
    std::set_new_handler([] { outOfMemory(); });

    // Written to the report descriptor on each installation.
    static const char kInit[] = "Fehlermeldungen initialisiert.\n";
    writeAll(kInit, sizeof kInit - 1);
}

void runtimeError(int code) {
    // The address reported is where the caller of runtimeError continues, relative to the program
    // base.
    ErrorAddress address = addressOf(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
    finish(code, &address);
}

// Same guard and exit as finish, but writes only the out-of-memory lines, so it needs no
// formatting buffer.
void outOfMemory() {
    if (reporting) ::_exit(0);
    reporting = 1;
    restoreTerminal();
    clearScreen();
    for (const char* line : kOutOfMemory) {
        writeAll(line, std::strlen(line));
        writeAll("\n", 1);
    }
    ::_exit(0);
}

// Maps an errno value to a report code; EIO gives 160 when writing and 161 when reading.
int ioErrorCode(int err, bool writing) {
    switch (err) {
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM: return 5;
        case EBADF: return 6;
        case ENOMEM: return 8;
        case EROFS: return 150;
        case ENXIO:
        case ENODEV: return 152;
        case EIO: return writing ? 160 : 161;
        // Any other errno value is a generic write (101) or read (100) error.
        default: return writing ? 101 : 100;
    }
}

void ioFailure(bool writing) {
    // Uses errno as it is at the call, so it must be called before anything else can change errno.
    int code = ioErrorCode(errno, writing);
    ErrorAddress address = addressOf(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
    finish(code, &address);
}

}  // namespace korvan
