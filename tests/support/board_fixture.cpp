/*
 * Writes test fixtures to disk through the real file system: an area list, the header and text
 * files of one area, and a systems list. Each is built from records encoded one after another and
 * written atomically, and any failure throws std::runtime_error with the error text. fixtureHeader
 * fills a message header with fixed date and time strings.
 */
#include "support/board_fixture.h"

#include <stdexcept>

#include "msgbase/message_base.h"
#include "platform/file_system.h"
#include "platform/record_io.h"

namespace korvan::testing {

void writeAreaList(const std::string& dir, const std::vector<TAreaRec>& areas) {
    std::string data;
    for (const TAreaRec& a : areas) {
        std::uint8_t p[kAreaRecSize];
        encodeAreaRec(a, p);
        data.append(reinterpret_cast<char*>(p), kAreaRecSize);
    }
    std::string err;
    // The list file name is appended to dir with no separator added, so dir must end with its own.
    if (!makeDirectories(realFileSystem(), dir, &err) || !writeFileAtomically(realFileSystem(), dir + kAreasInf, data, &err))
        throw std::runtime_error(err);
}

void writeAreaMessages(const std::string& dir, int area, std::vector<FixtureMessage> messages) {
    std::string headers, texts;
    for (auto& m : messages) {
        std::string text = m.text;
        // Texts are padded with blanks to whole blocks, and an empty text still gets one full
        // block, so every message spans at least one block.
        if (text.empty() || text.size() % kBlockSize) text.append(kBlockSize - text.size() % kBlockSize, ' ');
        m.header.AreaNum = static_cast<std::int16_t>(area);
        // Blocks count from the start of the text file: with block size B, a first text of B
        // characters takes block 0..0, and a second of B + 1 characters, padded to 2B, takes 1..2.
        m.header.FirstBlock = static_cast<std::uint16_t>(texts.size() / kBlockSize);
        m.header.LastBlock = static_cast<std::uint16_t>((texts.size() + text.size()) / kBlockSize - 1);
        texts += text;
        std::uint8_t p[kMsgHdrRecSize];
        encodeMsgHdrRec(m.header, p);
        headers.append(reinterpret_cast<char*>(p), kMsgHdrRecSize);
    }
    std::string err;
    // The header file is written before the text file, each in its own atomic write.
    if (!makeDirectories(realFileSystem(), dir, &err) || !writeFileAtomically(realFileSystem(), dir + areaFileName(area, "HDR"), headers, &err) ||
        !writeFileAtomically(realFileSystem(), dir + areaFileName(area, "MSG"), texts, &err))
        throw std::runtime_error(err);
}

void writeSystemsList(const std::string& path, const std::vector<TSystemRec>& systems) {
    std::string bytes;
    std::uint8_t rec[kSystemRecSize];
    for (const TSystemRec& s : systems) {
        encodeSystemRec(s, rec);
        bytes.append(reinterpret_cast<const char*>(rec), kSystemRecSize);
    }
    std::string err;
    // Unlike the two writers above, this one makes no directories before writing.
    if (!writeFileAtomically(realFileSystem(), path, bytes, &err)) throw std::runtime_error(err);
}

TMsgHdrRec fixtureHeader(int area, std::string from, std::string to, std::string subject) {
    TMsgHdrRec h;
    h.AreaNum = static_cast<std::int16_t>(area);
    h.FromName = std::move(from);
    h.ToName = std::move(to);
    h.Subject = std::move(subject);
    h.MsgDate = "12-16-26";
    h.MsgTime = "09:05";
    h.ImportDate = "16.12.2026";
    return h;
}

}  // namespace korvan::testing
