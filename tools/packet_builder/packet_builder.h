#pragma once
/// Builds QWK packets for tests, the demo and benchmarks: CONTROL.DAT,
/// MESSAGES.DAT and optional side files, packed with a real archiver.
/// Everything generated from a seed is deterministic.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korvan::builder {

struct Message {
    char status = ' ';  ///< '+' or '*' private
    std::string number = "1";
    std::string date = "12-16-26";
    std::string time = "12:00";
    std::string to = "ALL";
    std::string from = "SYSOP";
    std::string subject = "Hello";
    std::uint16_t conference = 0;
    /// The text, lines separated by "\n" (written as 0xE3).
    std::string text;
    /// When set, written into the block-count field instead of the real count.
    std::string blockCountField;
    /// The lines of the message's HEADERS.DAT section ("Subject: ...",
    /// "Utf8 = true"), written as they are; none: no section.
    std::vector<std::string> headerLines;
};

struct Conference {
    std::string number;  ///< a line of its own, so tests can write non-numbers
    std::string name;
};

struct Packet {
    std::string boardName = "Test Board";
    std::string city = "Springfield";
    std::string phone = "555-0100";
    std::string sysop = "Sy Sop";
    std::string bbsIdLine = "0,TESTBBS";
    std::string userName = "JOE USER";
    /// Empty: the count of `conferences` minus 1.
    std::string countLine;
    std::vector<Conference> conferences;
    /// Written after the conference list when set (welcome, news, goodbye).
    bool screenNames = false;
    std::string welcome = "HELLO";
    std::string news = "NEWS";
    std::string goodbye = "GOODBYE";
    std::string lineEnd = "\r\n";
    std::vector<Message> messages;
    /// Other files of the packet: name -> content.
    std::map<std::string, std::string> files;
    /// Include files, packed with zip into INCLUDE.ZIP inside the packet.
    std::map<std::string, std::string> includes;
};

/// The text of CONTROL.DAT.
std::string controlDat(const Packet& packet);
/// The 128-byte block of a message header; `blocks` counts the header too.
std::string headerBlock(const Message& message, long blocks);
/// The text blocks of a message: lines end in 0xE3, the last block padded with blanks.
std::string textBlocks(const std::string& text);
/// MESSAGES.DAT: block 0, then each message's header and text blocks.
std::string messagesDat(const std::vector<Message>& messages);
/// HEADERS.DAT: a section "[hex]" for each message with header lines, hex
/// the offset of its header block in messagesDat(); lines end in CR LF.
std::string headersDat(const std::vector<Message>& messages);

/// Writes CONTROL.DAT, MESSAGES.DAT, HEADERS.DAT (when a message has header
/// lines) and the other files into `dir` (ending in "/"); returns the names
/// written.
bool writePacketFiles(const Packet& packet, const std::string& dir, std::vector<std::string>* names,
                      std::string* err);

/// Packs `names` (files of `dir`) into `archive` with "zip", "arj" or "lha"
/// (the LZH creator jlha). The archive path is made absolute.
bool packFiles(const std::string& archiver, const std::string& dir,
               const std::vector<std::string>& names, const std::string& archive, std::string* err);

/// Writes and packs a whole packet through a scratch directory.
bool buildPacket(const Packet& packet, const std::string& archiver, const std::string& archive,
                 std::string* err);

struct RandomOptions {
    std::uint32_t seed = 1;
    long messages = 100;
    int conferences = 5;
    bool doorId = false;
    bool newFiles = false;
    bool session = false;
    int bulletins = 0;
    bool screens = false;
    bool include = false;  ///< an INCLUDE.ZIP with one include file
    /// A HEADERS.DAT: full subjects (many past 25 characters), names,
    /// message ids, replies, dates with time zones, formats and character
    /// sets, and the other keys boards send, some 800 bytes a message.
    bool headers = false;
    std::string bbsId = "TESTBBS";
    std::string userName = "JOE USER";
};

/// A packet of random messages over numbered conferences (numbers spread
/// above 255 as real boards use them): colour codes, ANSI sequences, long
/// lines, private messages and messages to the user among them.
Packet randomPacket(const RandomOptions& options);

}  // namespace korvan::builder
