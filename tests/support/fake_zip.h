#pragma once
/// A stand-in for zip and unzip: the archive file holds its members itself
/// (after a "PK" signature), so copies and renames of it behave as real
/// ones. Unpacking writes the members into the job's directory; packing
/// adds the named files and removes them (like -m); "unzip -Z1" lists
/// the member names.

#include <map>
#include <string>
#include <string_view>

#include "platform/user_port.h"

namespace korvan::testing {

class FakeZip {
public:
    using Files = std::map<std::string, std::string>;

    /// Runs "unzip" or "zip" as the real ones would; 127 for other programs.
    int run(const ProcessSpec& job);
    /// Writes an archive of `files` at `path`.
    void put(const std::string& path, const Files& files);
    /// The members of the archive at `path`.
    Files at(const std::string& path);

private:
    static bool store(const std::string& path, const Files& files);
    static bool load(const std::string& path, Files* files);
};

}  // namespace korvan::testing
