/*
 * Reads the process environment; getenv gives null for an unset variable, which LanguageFromLocale
 * skips.
 */
#include <cstdlib>

#include "lang/language_choice.h"

namespace karvelin {

Language UserLanguage() {
    return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

}  // namespace karvelin
