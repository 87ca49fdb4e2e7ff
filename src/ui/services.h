#pragma once
/// What a window of the program reaches beyond itself, handed to it when it
/// is made instead of being looked up in globals: the configuration, the
/// user port, the desktop (and the program that owns it), broadcasts to the
/// other windows, and the board that is open.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/disk.h"

namespace korvan {

struct TConfigRec;
class OpenBoard;
class TDeskTop;
class TProgram;
class UserPort;

class Services {
public:
    /// All four must outlive the services.
    Services(TConfigRec& config, UserPort& port, TProgram& program, FileSystem& fs)
        : config_(config), port_(port), program_(program), fs_(fs) {}

    TConfigRec& config() const { return config_; }
    UserPort& port() const { return port_; }
    /// Where every file step of the program goes.
    FileSystem& fs() const { return fs_; }
    /// The program: windows are inserted and external programs run through it.
    TProgram& program() const { return program_; }
    TDeskTop& desktop() const;

    /// Tells every window on the desktop that `command` happened
    /// (cmSystemsListChanged ...).
    void broadcast(std::uint16_t command) const;

    /// The BBSID of the board whose message window is open; empty for none.
    const std::string& currentBoard() const { return currentBoard_; }
    /// That board, held while it is open; none when no board is open. A
    /// window made for the board keeps its own hold, so a window that
    /// stays open after the board was left still has it.
    const std::shared_ptr<OpenBoard>& board() const { return board_; }
    /// Sets both, then calls boardChanged (the status line names it).
    void setCurrentBoard(const std::string& bbsId, std::shared_ptr<OpenBoard> board = nullptr);
    std::function<void()> boardChanged;

private:
    TConfigRec& config_;
    UserPort& port_;
    TProgram& program_;
    FileSystem& fs_;
    std::string currentBoard_;
    std::shared_ptr<OpenBoard> board_;
};

}  // namespace korvan
