/*
 * Sorts arguments into operands and options by a list of rules. The first problem ends the parse
 * and comes back as a translated text in place of the options; printing it is left to the caller.
 */
#include "cli/option_parser.h"

#include <algorithm>

#include "lang/message_text.h"

namespace karvelin::cli {

// Tells an option that wasn't given (nullopt) from one given without a value or with an empty one
// ("").
std::optional<std::string> ParsedOptions::value(const std::string& name) const {
    const auto found = options.find(name);
    if (found == options.end()) return std::nullopt;
    return found->second;
}

std::variant<ParsedOptions, std::string> ParseOptions(const std::vector<std::string>& args,
                                                      const std::vector<OptionRule>& rules) {
    ParsedOptions parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an operand, and after "--" so is everything, even "--size".
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Needs no rule and may be repeated. The parse goes on, so a later error still wins over
        // the help.
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        // Only long options split at "=", and at the first one: "--to=a=b" gives the name "--to"
        // and the value "a=b". Without it, npos makes substr take the whole argument.
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [&name](const OptionRule& s) { return s.name == name; });
        if (rule == rules.end()) return Message("unbekannte Option '%s'", {name});
        if (parsed.has(name)) return Message("die Option %s ist mehrfach angegeben", {name});
        if (!rule->takesValue) {
            if (equals != std::string::npos) {
                return Message("die Option %s nimmt keinen Wert", {name});
            }
            // The entry marks the flag as given, which also lets a second use be refused.
            parsed.options[name] = "";
        } else if (equals != std::string::npos) {
            parsed.options[name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is the value even if it begins with "-" or is "--" itself, which
            // then doesn't end the options.
            parsed.options[name] = args[++i];
        } else {
            return Message("die Option %s braucht einen Wert", {name});
        }
    }
    return parsed;
}

}  // namespace karvelin::cli
