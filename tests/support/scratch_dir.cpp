#include "support/scratch_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan::testing {

ScratchDir::ScratchDir(const std::string& root) {
    std::string templ = root + "/korvan-test-XXXXXX";
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ + "/";
}

// A directory that cannot be removed stays in /tmp; the test has its result.
ScratchDir::~ScratchDir() { (void)removeTree(realFileSystem(), path_.substr(0, path_.size() - 1), nullptr); }

std::string ScratchDir::write(std::string_view name, std::string_view data) const {
    std::string full = file(name);
    std::string err;
    if (!makeDirectories(realFileSystem(), dirName(full), &err) || !writeFileAtomically(realFileSystem(), full, data, &err))
        throw std::runtime_error(err);
    return full;
}

std::string ScratchDir::read(std::string_view name) const {
    std::string data;
    // A missing file reads as empty, which the tests compare against.
    if (!readWholeFile(realFileSystem(), file(name), &data, nullptr)) data.clear();
    return data;
}

WorkingDirectory::WorkingDirectory(const std::string& dir) : old_(currentDirectory()) {
    if (::chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed: " + dir);
}

WorkingDirectory::~WorkingDirectory() {
    if (::chdir(old_.c_str()) != 0) std::abort();
}

}  // namespace korvan::testing
