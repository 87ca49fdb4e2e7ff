#pragma once

// Finding text the way Find and Replace do, as a function of the text.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvan {

// Bits of SearchOptions.
constexpr std::uint16_t efCaseSensitive = 0x0001;
constexpr std::uint16_t efWholeWordsOnly = 0x0002;
constexpr std::uint16_t efPromptOnReplace = 0x0004;
constexpr std::uint16_t efReplaceAll = 0x0008;
constexpr std::uint16_t efDoReplace = 0x0010;

/// Where `needle` first occurs in `after`, the text from the cursor on, as
/// `options` (the ef* bits of the editor) say: case folds for ASCII letters
/// only unless it must match exactly; a whole word has no character above
/// blank on either side, and `before`, the text before the cursor, gives
/// the character left of a match at the very start. npos when nowhere (and
/// always for an empty needle).
std::size_t findMatch(std::string_view before, std::string_view after, std::string_view needle,
                      std::uint16_t options);

}  // namespace korvan
