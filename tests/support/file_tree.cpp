/*
 * Snapshots everything below a directory as a map from relative path to contents, so a test can
 * compare what was left behind with what it expects, and treeDifferences names the entries that
 * differ.
 */
#include "support/file_tree.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/record_io.h"

namespace korvan::testing {
namespace {

void readTree(const std::string& dir, const std::string& prefix, FileTree* tree) {
    std::vector<std::string> names;
    // Names are collected and the handle closed before recursing, so only one directory stream is
    // open at a time; an unopenable directory contributes nothing.
    if (DIR* h = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(h)) names.emplace_back(e->d_name);
        ::closedir(h);
    }
    for (const std::string& name : names) {
        std::string path = dir + name;
        struct stat st;
        // lstat does not follow links, so a link is recorded as its target and never descended
        // into; entries lstat fails on are skipped.
        if (name == "." || name == ".." || ::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            (*tree)[prefix + name + "/"] = "<dir>";
            readTree(path + "/", prefix + name + "/", tree);
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            // readlink does not terminate the buffer, so n gives the length; a failure records
            // just "-> ".
            ssize_t n = ::readlink(path.c_str(), target, sizeof target);
            (*tree)[prefix + name] = "-> " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
        } else if (!readWholeFile(realFileSystem(), path, &(*tree)[prefix + name], nullptr)) {
            (*tree)[prefix + name] = "<unreadable>";
        }
    }
}

}  // namespace

FileTree fileTree(const std::string& dir) {
    FileTree tree;
    // Adds the trailing "/" that readTree joins names to.
    readTree(dir.empty() || dir.back() == '/' ? dir : dir + "/", "", &tree);
    return tree;
}

std::string treeDifferences(const FileTree& a, const FileTree& b) {
    std::string out;
    // Each entry yields " -name" when only in a, " name" when changed, and " +name" when only in
    // b; a {x, y} against b {changed y, z} gives " -x y +z".
    for (const auto& [name, data] : a)
        if (!b.count(name)) out += " -" + name;
        else if (b.at(name) != data) out += " " + name;
    for (const auto& [name, data] : b)
        if (!a.count(name)) out += " +" + name;
    return out;
}

}  // namespace korvan::testing
