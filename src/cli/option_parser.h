#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace karvelin::cli {

struct OptionRule {
    std::string name;  // "--size"
    bool takesValue = false;
};

// One command's arguments: its operands (file names) and its options, each given once.
struct ParsedOptions {
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;  // name to value; "" for a switch
    bool help = false;                           // --help or -h stood among the options

    bool has(const std::string& name) const { return options.contains(name); }
    std::optional<std::string> value(const std::string& name) const;
};

// Reads `args` as GNU tools do: "--name value" or "--name=value" for an option with a value,
// options and operands in any order, and "--" ends the options. "-" alone is an operand. A
// problem is one line naming the argument: an unknown option, a missing value, a value for a
// switch, an option given twice.
std::variant<ParsedOptions, std::string> ParseOptions(const std::vector<std::string>& args,
                                                      const std::vector<OptionRule>& rules);

}  // namespace karvelin::cli
