/*
 * Builds an ExtendedHeader from a message's HEADERS.DAT fields and turns its values into the CP437
 * text that the base shows. extendedHeaderOf copies the known keys out of the field list, keeps
 * the whole list as it came, and leaves a field empty when its key is absent. shownField chooses
 * between a full value and the QWK header's cut one.
 */
#include "msgbase/extended_header.h"

#include "platform/cp437.h"
#include "platform/file_system.h"

namespace korvan {

ExtendedHeader extendedHeaderOf(const SectionFields& fields) {
    ExtendedHeader x;
    auto value = [&](std::string_view key) {
        const std::string* v = headerField(fields, key);
        // A missing key gives an empty string.
        return v ? *v : std::string();
    };
    x.subject = value("Subject");
    x.to = value("To");
    // The board names the author Sender; a copied mail header says From.
    x.from = value("Sender");
    if (x.from.empty()) x.from = value("From");
    x.messageId = value("Message-ID");
    x.inReplyTo = value("In-Reply-To");
    x.whenWritten = value("WhenWritten");
    if (const std::string* u = headerField(fields, "Utf8")) {
        // Only these spellings set utf8. Any other value leaves it unset, as a missing key does.
        if (equalsNoCase(*u, "true") || equalsNoCase(*u, "yes") || *u == "1") x.utf8 = true;
        else if (equalsNoCase(*u, "false") || equalsNoCase(*u, "no") || *u == "0") x.utf8 = false;
    }
    // Only "flowed", in any case, changes the format; all else stays Fixed.
    if (equalsNoCase(value("Format"), "flowed")) x.format = TextFormat::Flowed;
    x.charset = value("X-FTN-CHRS");
    x.fields = fields;
    return x;
}

std::string headerTextCp437(std::string_view value, bool utf8) {
    return utf8 ? utf8ToCp437(value) : std::string(value);
}

std::string shownField(const ExtendedHeader& x, const std::string& full, const std::string& cut) {
    // An empty full value falls back to `cut`. When utf8 was never set, the value is taken as
    // CP437.
    return full.empty() ? cut : headerTextCp437(full, x.utf8.value_or(false));
}

}  // namespace korvan
