#pragma once

#include <string>
#include <vector>

#include "platform/message_format.h"

namespace karvelin {

// The language file whose [Messages] section translates message texts; "" for none.
void SetMessageLanguageFile(const std::string& path);
std::string MessageLanguageFile();

// The translation of the German text `key` from [Messages], or `key` itself when there is no
// file or no entry. The file is consulted anew each time.
std::string MessageText(const std::string& key);
// The same, with `builtIn` instead of `key` shown when there is no file or no entry: for a key
// that other language files know in an older spelling.
std::string MessageText(const std::string& key, const std::string& builtIn);

// One piece of a composed message.
struct MessagePiece {
    enum class Kind {
        Key,      // looked up through MessageText; its placeholders are filled
        Fixed,    // not looked up; its placeholders are filled
        Literal,  // a file name or path: inserted as it is, never read for placeholders
    };
    Kind kind;
    std::string text;
    std::string builtIn = {};  // a key's German text when it differs from the key
};
MessagePiece Key(std::string text);
MessagePiece Key(std::string text, std::string builtIn);
MessagePiece Fixed(std::string text);
MessagePiece Literal(std::string text);
MessagePiece LineBreak();

// Concatenates the pieces, each key looked up by itself, and fills the placeholders once, left
// to right across the pieces; lines are separated by a LineBreak() piece (CR). When a
// translation's placeholders do not fit the arguments, the German texts are used instead.
std::string ComposeMessage(const std::vector<MessagePiece>& pieces,
                           const std::vector<MessageArg>& args = {});

// A single key with its placeholders: ComposeMessage({Key(key)}, args).
std::string Message(const std::string& key, const std::vector<MessageArg>& args = {});

}  // namespace karvelin
