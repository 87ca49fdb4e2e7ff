#pragma once
/// `korvan --mail-run [BBSID|URL...]`: the mail run without windows, for
/// scripts and cron. Each board's result is one line on standard error
/// ("korvan: MYBBS: download failed: ..."); passwords missing from ~/.netrc
/// and the trust of a board's own certificate are asked on the terminal,
/// and without one the board fails with a message that says so.

#include <string>
#include <vector>

#include "platform/disk.h"

namespace korvan {

/// Runs the boards named (all of KORVAN.NET when none is). Returns 0 when
/// every board was done, 1 otherwise. Ctrl-C cancels the transfer under way
/// and the boards after it. Every file step goes through `fs`.
int runMailRunCommand(const std::vector<std::string>& boards, FileSystem& fs);

}  // namespace korvan
