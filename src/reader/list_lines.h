#pragma once
/// The text lines of the area list, the message list and the message
/// header, built from message base fields, and how a chosen line is read
/// back. Kept apart from the dialogs that show them so the exact layouts
/// can be checked without a screen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvan {

/// s cut or padded with blanks to exactly `width` characters.
std::string fitText(std::string_view s, std::size_t width);

/// An area list line: the number with "*" when there are new messages,
/// padded to 4 characters (a longer number and its "*" stay whole), a
/// blank, the name, and the count of new messages in brackets:
/// "7*   General (3)".
std::string areaListLine(int areaNum, std::string_view name, std::int16_t highMsg, std::int16_t lastRead);

/// The area list's order: by the text after the number (trimmed), so by
/// name; lines without a blank compare whole.
int compareAreaLines(std::string_view a, std::string_view b);

/// The area number of an area list line: the text before its first blank,
/// without a trailing "*"; nothing when it is not a number.
std::optional<int> areaOfLine(std::string_view line);

/// A message list line: number (left-aligned, 3 wide, longer numbers
/// whole), "*" when read, a check mark when addressed to the user, the
/// sender cut to 25 and the subject cut to 30.
std::string messageListLine(long number, bool isRead, bool toUser, std::string_view from,
                            std::string_view subject);

/// The message number at the start of a message list line.
std::optional<long> messageOfLine(std::string_view line);

/// A decimal number as a dialog's input line gives it: leading blanks
/// skipped; anything else than digits (with an optional sign) reads as 0.
long readDecimal(std::string_view text);

/// The four header texts and the separator of a shown message.
struct HeaderTexts {
    std::string from;     ///< "From : " sender "Date : " date [" (KEPT)"]
    std::string to;       ///< "  To : " addressee "Time : " time
    std::string subject;  ///< "Subj : " subject
    std::string number;   ///< " Msg # " n "/" count [" (read)"]
    std::string separator;
    /// A subject too long for the space before the number takes the whole
    /// row; the number then stands at the right end of the separator.
    bool numberOnSeparator = false;
};

/// Names and subject as the user sees them: the full ones where the board
/// sent them. Names up to 30 characters take the 30 columns they always
/// had; longer ones widen the column, Date and Time moving right with it.
struct HeaderFields {
    std::string_view fromName, toName, subject, msgDate, msgTime;
    bool isKept = false;
    bool isRead = false;
    std::string_view zone = {};  ///< the writer's UTC offset ("-0800"), shown after the time
};
HeaderTexts headerTexts(const HeaderFields& h, long number, long count);

}  // namespace korvan
