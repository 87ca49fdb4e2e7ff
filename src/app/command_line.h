#pragma once
/// The command line: `korvan [options] [packet]`. Linux paths hold "/", so
/// an option is a parameter that starts with "-", or a "/" word such as
/// "/NC" (a slash followed by letters only). The first other parameter is
/// the packet, and the walk stops there: later parameters are not looked at.

#include <string>
#include <string_view>
#include <vector>

namespace korvan {

struct CommandLine {
    bool showClock = true;   ///< cleared by "/NC" or "-nc", any case
    bool help = false;       ///< --help
    bool version = false;    ///< --version
    bool import = false;     ///< --import PACKET: no windows, for scripts
    bool utf8 = false;       ///< --utf8: write UTF-8 whatever the locale says
    bool mailRun = false;    ///< --mail-run [BOARD...]: no windows, for scripts and cron
    std::vector<std::string> boards;  ///< BBSIDs or packet URLs after --mail-run; empty: all
    std::string packet;      ///< as given; empty when none
    std::string error;       ///< a usage error to print (exit status 2)
};

/// Parses the parameters (without the program name).
CommandLine parseCommandLine(const std::vector<std::string>& args);

/// The packet's path: `qwkPath` is put in front of a name that holds no "/".
std::string packetPath(std::string_view packet, std::string_view qwkPath);

/// The text `korvan --help` prints.
std::string usageText();

}  // namespace korvan
