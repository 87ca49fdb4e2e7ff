#pragma once
/// What a board sent about a message beyond the 128-byte QWK header: the
/// full names and subject, the ids that link replies, how its text is
/// encoded and formed, and every header line as it came (for the full
/// header view). Empty strings mean "not sent": the QWK header's cut fields
/// stand then.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvan {

enum class TextFormat { Fixed, Flowed };

struct ExtendedHeader {
    std::string subject;  ///< full subject
    std::string to;       ///< full addressee
    std::string from;     ///< full sender
    std::string messageId;
    std::string inReplyTo;
    std::string whenWritten;      ///< as sent, e.g. "20260116030515-0800  fe20"
    std::optional<bool> utf8;     ///< header fields and text in UTF-8
    TextFormat format = TextFormat::Fixed;
    std::string charset;          ///< X-FTN-CHRS as sent, e.g. "CP437 2"
    /// Every key and value in the order they came.
    std::vector<std::pair<std::string, std::string>> fields;

    bool empty() const { return fields.empty(); }
};

}  // namespace korvan
