/*
 * Emulates the zip and unzip programs for tests by keeping every member inside the archive file
 * itself: a fixed signature, then for each member a name line, a decimal size line and the
 * member's bytes. run picks a behaviour from the program name and first argument and reports
 * failures only as exit statuses. put and at let a test write or read an archive directly, turning
 * failures into gtest assertions. store and load convert between a member map and that file
 * layout.
 */
#include "support/fake_zip.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan::testing {
namespace {

constexpr std::string_view kSignature = "PK\x03\x04 fake\n";

}  // namespace

int FakeZip::run(const ProcessSpec& job) {
    if (job.args.empty()) return 1;
    if (job.program == "unzip" && job.args[0] == "-Z1") {
        Files files;
        // The archive is the last argument; names come out one per line in the map's sorted order,
        // and only when the job has an output string.
        if (!load(job.args.back(), &files)) return 9;
        if (job.output)
            for (const auto& [name, data] : files) *job.output += name + "\n";
        return 0;
    }
    if (job.program == "unzip") {
        Files files;
        if (!load(job.args.back(), &files)) return 9;
        // Each member replaces any file of that name in workDir; a failed write stops with 50,
        // leaving earlier members written.
        for (const auto& [name, data] : files)
            if (!writeFileAtomically(realFileSystem(), job.workDir + name, data, nullptr)) return 50;
        return 0;
    }
    if (job.program == "zip") {
        // The archive is the second-to-last argument, so only the last argument is added: for
        // {"-m", "A.ZIP", "MSG"} first is 1 and the loop reads just "MSG". The archive must
        // already exist and load, else 9.
        std::size_t first = job.args.size() - 2;
        const std::string& archive = job.args[first];
        Files files;
        if (!load(archive, &files)) return 9;
        for (std::size_t i = first + 1; i < job.args.size(); ++i) {
            std::string data;
            if (!readWholeFile(realFileSystem(), job.workDir + job.args[i], &data, nullptr)) return 12;
            // A file of an existing member name replaces it; the source file is then removed, and
            // a failed removal is ignored.
            files[job.args[i]] = data;
            (void)removeFile(realFileSystem(), job.workDir + job.args[i], nullptr);
        }
        return store(archive, files) ? 0 : 15;
    }
    return 127;
}

void FakeZip::put(const std::string& path, const Files& files) { ASSERT_TRUE(store(path, files)); }

FakeZip::Files FakeZip::at(const std::string& path) {
    Files files;
    EXPECT_TRUE(load(path, &files)) << path;
    return files;
}

bool FakeZip::store(const std::string& path, const Files& files) {
    std::string data(kSignature);
    // For {"A": "xy"} this appends "A\n2\nxy" after the signature.
    for (const auto& [name, content] : files) data += name + "\n" + std::to_string(content.size()) + "\n" + content;
    return writeFileAtomically(realFileSystem(), path, data, nullptr);
}

bool FakeZip::load(const std::string& path, Files* files) {
    std::string data;
    // rfind at position 0 only matches the signature as a prefix.
    if (!readWholeFile(realFileSystem(), path, &data, nullptr) || data.rfind(kSignature, 0) != 0) return false;
    std::size_t at = kSignature.size();
    while (at < data.size()) {
        std::size_t nameEnd = data.find('\n', at);
        // A name without a following size line ends the parse as failure; members already found
        // stay in *files.
        std::size_t sizeEnd = nameEnd == std::string::npos ? nameEnd : data.find('\n', nameEnd + 1);
        if (sizeEnd == std::string::npos) return false;
        std::size_t size = std::stoul(data.substr(nameEnd + 1, sizeEnd - nameEnd - 1));
        (*files)[data.substr(at, nameEnd - at)] = data.substr(sizeEnd + 1, size);
        // A size running past the end yields a shorter member and moves `at` beyond the data,
        // ending the loop.
        at = sizeEnd + 1 + size;
    }
    return true;
}

}  // namespace korvan::testing
