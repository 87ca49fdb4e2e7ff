#include "ui/language_texts.h"

#include "settings/language.h"
#include "tv/std_texts.h"

namespace korvan {

void installLanguageTexts() {
    setStdTextSource([](StdText text) {
        switch (text) {
            case StdText::Yes: return lang(182);
            case StdText::No: return lang(183);
            case StdText::Cancel: return lang(54);
            case StdText::Open: return lang(23);
        }
        return std::string();
    });
}

}  // namespace korvan
