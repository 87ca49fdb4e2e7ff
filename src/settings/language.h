#pragma once
/// Every text that exists in both languages comes from one table of 244
/// numbered entries, German and English, stored in code page 437. One
/// selector picks the language for the whole program.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvan {

constexpr std::uint8_t kGerman = 1;
constexpr std::uint8_t kEnglish = 2;
constexpr int kLangEntries = 244;

/// The language selector: 1 = German, 2 = English (any other value reads
/// the English column). Starts as English.
std::uint8_t language();
void setLanguage(std::uint8_t selector);

/// The text of entry `index` (1-244) in the current language, CP437;
/// "UNDEFINED STRINGTABLE ENTRY" for any other index.
std::string lang(int index);

/// The text of entry `index` in the given language, without looking at the
/// selector; empty for an index outside the table.
std::string_view langText(int index, std::uint8_t selector);

}  // namespace korvan
