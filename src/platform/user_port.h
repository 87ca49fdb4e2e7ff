#pragma once
/// How file and record code reaches the user without knowing about windows.
/// The application implements it with real dialogs; tests use a scripted
/// port that gives canned answers and records what was asked.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_flags.h"

namespace korvan {

/// An external program to run: never through a shell, each argument one word.
struct ProcessSpec {
    std::string program;            ///< a path, or a name searched along PATH
    std::vector<std::string> args;  ///< without the program name
    std::string workDir;            ///< the child's working directory; empty: ours
    /// When set, receives what the program writes to its standard output,
    /// which then does not reach the screen (a listing to be read).
    std::string* output = nullptr;
    /// When set, receives the last lines the program wrote to its standard
    /// error, for the message that reports its failure; they still reach
    /// the screen too.
    std::string* errorTail = nullptr;
    /// When set, a line shown on the cleared screen above the program's own
    /// output, saying what it does ("--- Decompressing QWK-Packet ---").
    std::string banner = {};
};

class UserPort {
public:
    virtual ~UserPort() = default;
    /// Shows a message box (text in CP437, flags of message_flags.h) and
    /// returns the command that closed it.
    virtual std::uint16_t ask(std::string_view text, std::uint16_t flags) = 0;
    /// The progress of a long operation: begun with its title ("Importing
    /// from " + BBSID), stepped with the one line that says how far it is
    /// (each step replaces the last), ended when it is done or failed.
    virtual void beginProgress(std::string_view title) = 0;
    virtual void stepProgress(std::string_view line) = 0;
    virtual void endProgress() = 0;
    /// Runs a program with the screen handed over to it, then restores the
    /// screen. Returns its status (non-zero when it failed, could not be
    /// started or was killed); on a non-zero status waits for a key first.
    virtual int runSuspended(const ProcessSpec& job) = 0;
};

}  // namespace korvan
