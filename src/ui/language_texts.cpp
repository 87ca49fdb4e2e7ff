/*
 * Answers the windowing library's requests for standard texts with entries from the language
 * table.
 */
#include "ui/language_texts.h"

#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/std_texts.h"

namespace korvan {

void installLanguageTexts() {
    setStdTextSource([](StdText text) {
        switch (text) {
            case StdText::Yes: return lang(txt::kYes);
            case StdText::No: return lang(txt::kNo);
            case StdText::Cancel: return lang(txt::kCancel);
            case StdText::Open: return lang(txt::kOpen);
        }
        // Any other StdText gets an empty string.
        return std::string();
    });
}

}  // namespace korvan
