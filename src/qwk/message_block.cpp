#include "qwk/message_block.h"

#include "qwk/text_lines.h"
#include "platform/record_io.h"

namespace korvan {
namespace {

std::string field(const std::uint8_t* block, std::size_t offset, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(block + offset), size);
}

// A number field: a text that is not a number counts as 0.
long numberField(const std::uint8_t* block, std::size_t offset, std::size_t size) {
    long value;
    return parseDecimal(trimRight(field(block, offset, size)), &value) ? value : 0;
}

}  // namespace

QwkHeader parseQwkHeader(const std::uint8_t* block) {
    QwkHeader h;
    h.isPrivate = block[0] == '+' || block[0] == '*';
    // Board numbers beyond 16 bits keep their low 16 bits.
    h.number = static_cast<std::int16_t>(static_cast<std::uint16_t>(numberField(block, 1, 7)));
    h.date = field(block, 8, 8);
    h.time = field(block, 16, 5);
    h.to = trimRight(field(block, 21, 25));
    h.from = trimRight(field(block, 46, 25));
    h.subject = trimRight(field(block, 71, 25));
    long count = numberField(block, 116, 6);
    h.textBlocks = count > 0 ? count - 1 : -1;
    h.conference = readLe16(block + 123);
    return h;
}

}  // namespace korvan
