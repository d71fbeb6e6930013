/*
 * Turns a stored index, a command-line code or locale values into a language, and a language into
 * its file name. The fallbacks differ: an unknown index gives German, an unknown code nothing, an
 * unset locale English.
 */
#include "lang/language_choice.h"

namespace karvelin {

Language LanguageFromIndex(long long index) {
    return index == 1 ? Language::English : Language::German;
}

std::string LanguageFileName(Language language) {
    return language == Language::English ? "english.lng" : "deutsch.lng";
}

std::optional<Language> LanguageFromCode(const std::string& code) {
    if (code == "de") return Language::German;
    if (code == "en") return Language::English;
    return std::nullopt;
}

Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && value[0]) {
            // The first value set decides even when it is not German: LC_ALL "C" with LANG "de_DE"
            // gives English.
            return std::string(value).starts_with("de") ? Language::German : Language::English;
        }
    }
    return Language::English;
}

}  // namespace karvelin
