#pragma once

#include <optional>
#include <string>

namespace karvelin {

// The two languages the program speaks; the settings file stores them as the index of the
// language box (0 German, 1 English).
enum class Language { German, English };

// Index 1 is English; every other index, as in the language box, German.
Language LanguageFromIndex(long long index);

// "deutsch.lng" or "english.lng".
std::string LanguageFileName(Language language);

// "de" or "en", as given after --lang; nothing for anything else.
std::optional<Language> LanguageFromCode(const std::string& code);

// The terminal's language from the locale variables, in the order the C library reads them for
// messages (LC_ALL, LC_MESSAGES, LANG; the first one set decides): German when it starts with
// "de", otherwise English. Null or empty values count as not set.
Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The user's own language: from the locale variables here, from the language of the user's
// interface on Windows.
Language UserLanguage();

}  // namespace karvelin
