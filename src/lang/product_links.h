#pragma once

#include "lang/language_choice.h"

namespace karvelin {

// The product's web pages per language (the web-link field of the settings dialog follows the
// chosen language) and the contact address.
inline constexpr const char* kWebAddressGerman = "https://karvelin.example/de/";
inline constexpr const char* kWebAddressEnglish = "https://karvelin.example/en/";
inline constexpr const char* kContactAddress = "info@karvelin.example";

// The page a batch file and the settings dialog name for `language`.
constexpr const char* WebAddressFor(Language language) {
    return language == Language::English ? kWebAddressEnglish : kWebAddressGerman;
}

}  // namespace karvelin
