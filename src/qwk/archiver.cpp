#include "qwk/archiver.h"

#include <cstdio>

#include "settings/config.h"

namespace korvan {

int archiverType(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return kUnknownArchiver;
    unsigned char b[5] = {};
    std::size_t n = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    if (n >= 2 && b[0] == 'P' && b[1] == 'K') return 1;
    if (n >= 5 && b[2] == '-' && b[3] == 'l' && b[4] == 'h') return 3;
    if (n >= 2 && b[0] == 0x60 && b[1] == 0xEA) return 2;
    if (n >= 1 && b[0] == 0x1A) return 4;
    return kUnknownArchiver;
}

ProcessSpec archiverCommand(const TConfigRec& config, int type, bool pack,
                            const std::vector<std::string>& files, const std::string& workDir) {
    ProcessSpec job;
    if (type < 1 || type > kArchivers) return job;
    const std::string& name = pack ? config.PackProg[type] : config.UnpackProg[type];
    const std::string& options = pack ? config.PackOpts[type] : config.UnpackOpts[type];
    job.program = config.PackerDir.empty() || name.empty() ? name : config.PackerDir + name;
    std::size_t pos = 0;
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

}  // namespace korvan
