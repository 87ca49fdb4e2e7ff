#pragma once
/// What a directory holds, for tests that check nothing but what they
/// expect was left behind.

#include <map>
#include <string>

namespace korvan::testing {

/// Every file and directory below `dir` (ending in "/"): relative path ->
/// bytes, "<dir>" for a directory, "-> target" for a symbolic link.
using FileTree = std::map<std::string, std::string>;
FileTree fileTree(const std::string& dir);

/// The names in `a` or `b` whose entries differ, for a failure message.
std::string treeDifferences(const FileTree& a, const FileTree& b);

}  // namespace korvan::testing
