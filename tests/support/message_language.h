#pragma once

#include <string>

#include "lang/message_text.h"

namespace karvelin::test {

// Puts the message language back as it was when the scope ends, however the test ends, so no
// test sees another one's language. Given a file, it makes that the language meanwhile.
class ScopedMessageLanguage {
public:
    ScopedMessageLanguage() : previous_(MessageLanguageFile()) {}
    explicit ScopedMessageLanguage(const std::string& languageFile) : ScopedMessageLanguage() {
        SetMessageLanguageFile(languageFile);
    }
    ~ScopedMessageLanguage() { SetMessageLanguageFile(previous_); }
    ScopedMessageLanguage(const ScopedMessageLanguage&) = delete;
    ScopedMessageLanguage& operator=(const ScopedMessageLanguage&) = delete;

private:
    std::string previous_;
};

}  // namespace karvelin::test
