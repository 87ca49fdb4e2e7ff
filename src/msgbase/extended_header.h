#pragma once
/// What a board sent about a message beyond the 128-byte QWK header: the
/// full names and subject, the ids that link replies, how its text is
/// encoded and formed, and every header line as it came (for the full
/// header view). Empty strings mean "not sent": the QWK header's cut fields
/// stand then.

#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "qwk/headers_dat.h"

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

/// The header of a message's HEADERS.DAT fields (Sender, or else From, is
/// the full sender; Utf8 and Format as the board spells them).
ExtendedHeader extendedHeaderOf(const SectionFields& fields);

/// A header value in the base's CP437: decoded from UTF-8 (look-alikes or
/// "?" for what CP437 lacks) when `utf8`, else taken as CP437 already.
std::string headerTextCp437(std::string_view value, bool utf8);

/// What a user sees for a name or subject: the full value from `x` (say
/// x.subject) in CP437 when the board sent one, else `cut` (the QWK
/// header's 25 characters).
std::string shownField(const ExtendedHeader& x, const std::string& full, const std::string& cut);

}  // namespace korvan
