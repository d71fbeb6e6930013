/*
 * Escapes text for desktop entries and for POSIX shells. An Exec value passes two layers: the
 * program is quoted as an argument first, then the whole value is escaped as a desktop entry
 * string. ShellQuoted stands apart from both.
 */
#include "platform/desktop_entry.h"

namespace karvelin {
namespace {

// Quoting of one Exec argument, before the string-level escaping of the whole value.
std::string QuotedExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        } else if (c == '%') {
            quoted += '%';  // a lone % would start a field code
        }
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string DesktopEntryString(const std::string& text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case ' ':
                // Only a blank at the very start needs \s, since blanks after the equals sign are
                // dropped on reading: " a b" becomes "\sa b".
                escaped += i == 0 ? "\\s" : " ";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string DesktopExecValue(const std::string& program, const std::string& fieldCode) {
    // The order matters: /opt/a$b is quoted as "/opt/a\$b", then its backslash doubles to
    // "/opt/a\\$b". The field code stays outside the quotes with its single %.
    return DesktopEntryString(QuotedExecArgument(program) + ' ' + fieldCode);
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Closes the quotes, adds an escaped quote and opens them again: it's becomes
            // 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + '\'';
}

}  // namespace karvelin
