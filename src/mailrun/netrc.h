#pragma once
/// ~/.netrc, where Unix network clients find the password of an account:
/// "machine HOST login USER password SECRET" (and "default ..."), tokens
/// separated by blanks or line ends; "macdef" runs to an empty line.

#include <string>

#include "platform/disk.h"

namespace korvan {

/// The netrc file: $NETRC when set, else $HOME/.netrc.
std::string netrcPath();

/// Whether `path` has a password for `host` (without a port) and `user`
/// (any login when `user` is empty). `login` and `password`, when given,
/// get the entry's. A machine entry wins over "default". The file is read
/// through `fs`.
bool netrcHasPassword(const std::string& path, const std::string& host, const std::string& user,
                      std::string* login, std::string* password,
                      FileSystem& fs);

}  // namespace korvan
