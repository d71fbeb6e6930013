/*
 * Composes messages from pieces, translating keys through the current language file and filling
 * the placeholders in one formatting pass. The path of that file is the one shared state:
 * SetMessageLanguageFile stores it and later lookups read it, so a change affects the next message
 * composed. ComposeMessage joins the pieces into one pattern and formats it, first translated,
 * then in German if that fails.
 */
#include "lang/message_text.h"

#include <optional>

#include "platform/profile_file.h"

namespace karvelin {
namespace {

std::string& CurrentLanguageFile() {
    // A local static is built at the first call, so messages composed while other globals are
    // being initialized find a valid, empty path.
    static std::string path;
    return path;
}

// Literal pieces pass through the formatting as plain text.
std::string EscapePercent(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Doubled, so that formatting gives back a single sign: "50%.001" goes in as "50%%.001".
        if (c == '%') escaped += '%';
        escaped += c;
    }
    return escaped;
}

std::string JoinedPattern(const std::vector<MessagePiece>& pieces, bool translate) {
    std::string pattern;
    for (const MessagePiece& piece : pieces) {
        switch (piece.kind) {
            case MessagePiece::Kind::Key: {
                // An empty builtIn means the key is its own German text.
                const std::string& german = piece.builtIn.empty() ? piece.text : piece.builtIn;
                // Without translation the language file is not touched, so the German pattern does
                // not depend on its content.
                pattern += translate ? MessageText(piece.text, german) : german;
                break;
            }
            case MessagePiece::Kind::Fixed:
                pattern += piece.text;
                break;
            case MessagePiece::Kind::Literal:
                pattern += EscapePercent(piece.text);
                break;
        }
    }
    return pattern;
}

}  // namespace

void SetMessageLanguageFile(const std::string& path) { CurrentLanguageFile() = path; }

std::string MessageLanguageFile() { return CurrentLanguageFile(); }

std::string MessageText(const std::string& key) { return MessageText(key, key); }

std::string MessageText(const std::string& key, const std::string& builtIn) {
    if (CurrentLanguageFile().empty()) return builtIn;
    return ProfileFile(CurrentLanguageFile()).readString("Messages", key, builtIn);
}

MessagePiece Key(std::string text) { return {MessagePiece::Kind::Key, std::move(text)}; }
MessagePiece Key(std::string text, std::string builtIn) {
    return {MessagePiece::Kind::Key, std::move(text), std::move(builtIn)};
}
MessagePiece Fixed(std::string text) { return {MessagePiece::Kind::Fixed, std::move(text)}; }
MessagePiece Literal(std::string text) { return {MessagePiece::Kind::Literal, std::move(text)}; }
MessagePiece LineBreak() { return Literal("\r"); }

std::string ComposeMessage(const std::vector<MessagePiece>& pieces,
                           const std::vector<MessageArg>& args) {
    // The fallback covers the whole message: one key whose placeholders do not fit turns the other
    // keys German too, rather than mixing languages in one text.
    if (auto translated = FormatMessage(JoinedPattern(pieces, true), args)) return *translated;
    const std::string german = JoinedPattern(pieces, false);
    // The built-in texts always fit their arguments; should one not, show it unfilled rather
    // than nothing.
    return FormatMessage(german, args).value_or(german);
}

std::string Message(const std::string& key, const std::vector<MessageArg>& args) {
    return ComposeMessage({Key(key)}, args);
}

}  // namespace karvelin
