/*
 * Turns the program's parameters into a CommandLine record, finds the path of a packet name, and
 * holds the help text. parseCommandLine reads the parameters from left to right. --help,
 * --version, --import and --mail-run each end the walk at once, so nothing after them is read as
 * an option. Dash and slash options are checked for the clock switch and otherwise skipped, and
 * the first other parameter becomes the packet and also ends the walk.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"

namespace korvan {
namespace {

// "/NC" passes, a lone "/" fails the size test, and "/tmp/X.QWK" fails because its second "/" is
// not a letter, so an absolute path is taken as a packet.
bool isSlashOption(std::string_view arg) {
    return arg.size() >= 2 && arg[0] == '/' &&
           std::all_of(arg.begin() + 1, arg.end(), [](unsigned char c) { return std::isalpha(c); });
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Flags set before this point are kept, so "--utf8 --help" returns with both set, while
        // "--help --utf8" returns with help only.
        if (arg == "--help") {
            cl.help = true;
            return cl;
        }
        if (arg == "--version") {
            cl.version = true;
            return cl;
        }
        if (arg == "--utf8") {
            cl.utf8 = true;
            continue;
        }
        if (arg == "--import") {
            // A trailing --import sets both import and error, so the caller sees which command the
            // usage error belongs to.
            if (i + 1 >= args.size()) {
                cl.import = true;
                cl.error = "--import needs a packet";
                return cl;
            }
            cl.import = true;
            // Only the next parameter is taken, verbatim, so a packet named "-x" works here;
            // anything after it is not read.
            cl.packet = args[i + 1];
            return cl;
        }
        if (arg == "--mail-run") {
            cl.mailRun = true;
            // Every remaining parameter becomes a board, options included: "--mail-run --utf8 A"
            // gives the boards "--utf8" and "A". The index is cast so the iterator arithmetic uses
            // a signed offset.
            cl.boards.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            return cl;
        }
        // A lone "-" is too short to be an option, so it falls through and becomes the packet.
        if (isSlashOption(arg) || (arg.size() > 1 && arg[0] == '-')) {
            // Comparing in upper case lets "-nc", "-NC", "/nc" and "/Nc" all clear the clock.
            std::string upper = upperCp437(arg);
            if (upper == "/NC" || upper == "-NC") cl.showClock = false;
            continue;  // other options are ignored without a message
        }
        cl.packet = arg;
        break;
    }
    return cl;
}

// A "/" anywhere keeps the name as given, so "in/X.QWK" is relative to the working directory.
// Otherwise qwkPath is put in front with no separator added: "X.QWK" with "/home/u/qwk/" gives
// "/home/u/qwk/X.QWK", so qwkPath has to end in "/".
std::string packetPath(std::string_view packet, std::string_view qwkPath) {
    if (packet.find('/') != std::string_view::npos) return std::string(packet);
    std::string path(qwkPath);
    path += packet;
    return path;
}

std::string usageText() {
    return "Usage: korvan [options] [packet]\n"
           "       korvan --import PACKET\n"
           "       korvan --mail-run [BBSID|URL...]\n"
           "\n"
           "An offline mail reader for QWK packets.\n"
           "\n"
           "  packet           a QWK packet to open; a name without \"/\" is looked\n"
           "                   for in the configured QWK directory\n"
           "  /NC, -nc         do not run the clock\n"
           "  --import PACKET  import a packet without windows and exit\n"
           "                   (status 0 when imported, 1 otherwise)\n"
           "  --mail-run [BBSID|URL...]\n"
           "                   for each board named (all boards of KORVAN.NET when\n"
           "                   none is), send the REP that waits, fetch the new\n"
           "                   packet and import it; a board not yet known is named\n"
           "                   by its packet's URL (ftp://USER@HOST/BBSID.QWK).\n"
           "                   Passwords come from ~/.netrc or are asked on the\n"
           "                   terminal. Status 0 when every board is done, 1 otherwise\n"
           "  --utf8           write UTF-8 to the terminal even when the locale\n"
           "                   is ASCII or 8-bit (frames and letters are drawn\n"
           "                   with look-alikes there otherwise)\n"
           "  --help           show this text\n"
           "  --version        show the version\n"
           "\n"
           "KORVAN keeps its files (KORVAN.CFG, SYSTEMS.INF ...) in the working directory.\n";
}

}  // namespace korvan
