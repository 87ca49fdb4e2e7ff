// packet_builder: writes a QWK packet of random messages for tests, the
// demo and benchmarks.
//
//   packet_builder --out FILE [--archiver zip|arj|lha|none] [--seed N]
//       [--messages N] [--conferences N] [--bbsid ID] [--user NAME]
//       [--door-id] [--newfiles] [--session] [--bulletins N] [--screens]
//       [--include] [--headers] [--first-text TEXTFILE]
// With --archiver none, FILE is a directory that receives the plain files.
// --first-text gives the first message a known text (lines ended by LF).
// --headers adds a HEADERS.DAT with full subjects, ids and the like.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "packet_builder.h"
#include "platform/file_system.h"
#include "platform/record_io.h"

using namespace korvan;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: packet_builder --out FILE [--archiver zip|arj|lha|none] [--seed N]\n"
                 "       [--messages N] [--conferences N] [--bbsid ID] [--user NAME] [--door-id]\n"
                 "       [--newfiles] [--session] [--bulletins N] [--screens] [--include] [--headers]\n"
                 "       [--first-text TEXTFILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    builder::RandomOptions options;
    std::string out;
    std::string archiver = "zip";
    std::string firstText;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "packet_builder: %s needs a value\n", a.c_str());
                std::exit(usage());
            }
            return argv[++i];
        };
        if (a == "--out") out = value();
        else if (a == "--archiver") archiver = value();
        else if (a == "--first-text") firstText = value();
        else if (a == "--seed") options.seed = static_cast<std::uint32_t>(std::stoul(value()));
        else if (a == "--messages") options.messages = std::stol(value());
        else if (a == "--conferences") options.conferences = std::stoi(value());
        else if (a == "--bbsid") options.bbsId = value();
        else if (a == "--user") options.userName = value();
        else if (a == "--door-id") options.doorId = true;
        else if (a == "--newfiles") options.newFiles = true;
        else if (a == "--session") options.session = true;
        else if (a == "--bulletins") options.bulletins = std::stoi(value());
        else if (a == "--screens") options.screens = true;
        else if (a == "--include") options.include = true;
        else if (a == "--headers") options.headers = true;
        else return usage();
    }
    if (out.empty() || options.conferences < 1 || options.messages < 0) return usage();
    builder::Packet packet = builder::randomPacket(options);
    std::string err;
    if (!firstText.empty() && !packet.messages.empty() &&
        !readWholeFile(realFileSystem(), firstText, &packet.messages.front().text, &err)) {
        std::fprintf(stderr, "packet_builder: %s\n", err.c_str());
        return 1;
    }
    if (archiver == "none") {
        std::vector<std::string> names;
        if (!makeDirectories(realFileSystem(), out, &err) ||
            !builder::writePacketFiles(packet, withTrailingSlash(out), &names, &err)) {
            std::fprintf(stderr, "packet_builder: %s\n", err.c_str());
            return 1;
        }
        return 0;
    }
    if (!builder::buildPacket(packet, archiver, out, &err)) {
        std::fprintf(stderr, "packet_builder: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
