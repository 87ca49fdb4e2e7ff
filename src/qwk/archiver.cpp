/*
 * Tells an archiver by a packet's first bytes and builds the ProcessSpec that runs it from the
 * configuration record's per-slot program names and option strings. The slot is the ArchiverType's
 * configuration index, so configIndex and archiverOfIndex must keep the record's numbering.
 * archiverListCommand starts from archiverCommand's unpacker and swaps its options for listing
 * ones, and listingNames then searches that listing's text for one member.
 */
#include "qwk/archiver.h"

#include <cstdio>
#include <fcntl.h>
#include <ostream>

#include "settings/config.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/unique_fd.h"

namespace korvan {

int configIndex(ArchiverType type) { return static_cast<int>(type); }

// Anything outside 1..kArchivers, 0 included, maps to Unknown, so a stored number never yields an
// enum value with no slot.
ArchiverType archiverOfIndex(int index) {
    return index >= 1 && index <= kArchivers ? static_cast<ArchiverType>(index) : ArchiverType::Unknown;
}

std::ostream& operator<<(std::ostream& os, ArchiverType type) { return os << configIndex(type); }

ArchiverType archiverType(const std::string& path, FileSystem& fs, std::string* err) {
    // O_NONBLOCK keeps the open from waiting, as on a FIFO with no writer; only the first five
    // bytes are wanted.
    UniqueFd f = fs.open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (!f) {
        if (err) *err = ioError("Error opening", path);
        return ArchiverType::Unknown;
    }
    unsigned char b[5] = {};
    long long got = fs.read(f.get(), b, sizeof b, 0);
    // A failed read falls through with n of 0, so the result is Unknown with err set; a short file
    // only limits which tests can match.
    if (got < 0 && err) *err = ioError("Error reading", path);
    std::size_t n = got > 0 ? static_cast<std::size_t>(got) : 0;
    // The order decides overlaps: a file beginning "PK-lh" is Zip.
    if (n >= 2 && b[0] == 'P' && b[1] == 'K') return ArchiverType::Zip;
    if (n >= 5 && b[2] == '-' && b[3] == 'l' && b[4] == 'h') return ArchiverType::Lha;
    if (n >= 2 && b[0] == 0x60 && b[1] == 0xEA) return ArchiverType::Arj;
    if (n >= 1 && b[0] == 0x1A) return ArchiverType::Pak;
    return ArchiverType::Unknown;
}

std::string archiveExtension(ArchiverType type) {
    switch (type) {
        case ArchiverType::Zip: return ".zip";
        case ArchiverType::Arj: return ".arj";
        case ArchiverType::Lha: return ".lzh";
        case ArchiverType::Pak: return ".pak";
        case ArchiverType::Unknown: break;
    }
    return {};
}

ProcessSpec archiverCommand(const TConfigRec& config, ArchiverType type, bool pack,
                            const std::vector<std::string>& files, const std::string& workDir) {
    ProcessSpec job;
    int index = configIndex(type);
    if (index < 1 || index > kArchivers) return job;
    auto at = static_cast<std::size_t>(index);
    const std::string& name = pack ? config.PackProg[at] : config.UnpackProg[at];
    const std::string& options = pack ? config.PackOpts[at] : config.UnpackOpts[at];
    // PackerDir is prefixed as it stands, with no separator added; an empty name stays empty, so
    // an unset slot gives no program.
    job.program = config.PackerDir.empty() || name.empty() ? name : config.PackerDir + name;
    std::size_t pos = 0;
    // Splits at spaces only, and runs of spaces yield no empty words: " -a  -o " gives "-a" and
    // "-o"; a tab stays inside its word.
    while (pos < options.size()) {
        std::size_t start = options.find_first_not_of(' ', pos);
        if (start == std::string::npos) break;
        std::size_t end = options.find(' ', start);
        if (end == std::string::npos) end = options.size();
        job.args.push_back(options.substr(start, end - start));
        pos = end;
    }
    job.args.insert(job.args.end(), files.begin(), files.end());
    job.workDir = workDir;
    return job;
}

ProcessSpec archiverListCommand(const TConfigRec& config, ArchiverType type, const std::string& archive,
                                const std::string& workDir) {
    ProcessSpec job = archiverCommand(config, type, false, {}, workDir);
    // Matched on the base name, so a PackerDir prefix does not hide which unpacker it is; the
    // configured options are dropped.
    std::string program = baseName(job.program);
    job.args.clear();
    if (program == "unzip") job.args = {"-Z1", archive};
    else if (program == "arj" || program == "lha" || program == "jlha" || program == "7z" || program == "7za")
        job.args = {"l", archive};
    else job.program.clear();
    return job;
}

bool listingNames(const std::string& listing, const std::string& name) {
    std::size_t pos = 0;
    while (pos < listing.size()) {
        // Words end at blanks, tabs and line ends, so "DIR/CONTROL.DAT" is one word and never
        // equals "CONTROL.DAT".
        std::size_t start = listing.find_first_not_of(" \t\r\n", pos);
        if (start == std::string::npos) break;
        std::size_t end = listing.find_first_of(" \t\r\n", start);
        if (end == std::string::npos) end = listing.size();
        if (equalsNoCase(listing.substr(start, end - start), name)) return true;
        pos = end;
    }
    return false;
}

}  // namespace korvan
