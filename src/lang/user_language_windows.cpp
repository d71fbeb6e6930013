/*
 * Compares just the primary language, so German as set for Austria or Switzerland counts too.
 */
#include <windows.h>

#include "lang/language_choice.h"

namespace karvelin {

Language UserLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? Language::German
                                                                    : Language::English;
}

}  // namespace karvelin
