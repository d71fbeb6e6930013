#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"

namespace karvelin::cli {

namespace {

struct JoinOptions {
    std::string file;
    std::optional<std::string> extension;
    std::optional<std::string> targetFolder;
    bool deleteParts = false;
    bool overwrite = false;
};

constexpr const char* kJoinUsage =
    "usage: karvelin-cli join FILE [--ext EXT] [--to FOLDER] [--delete] [--yes]\n";

std::optional<JoinOptions> ParseJoinArguments(const std::vector<std::string>& args) {
    JoinOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--ext" && hasValue) {
            options.extension = args[++i];
        } else if (arg == "--to" && hasValue) {
            options.targetFolder = args[++i];
        } else if (arg == "--delete") {
            options.deleteParts = true;
        } else if (arg == "--yes") {
            options.overwrite = true;
        } else if (!arg.starts_with("--") && options.file.empty()) {
            options.file = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.file.empty()) return std::nullopt;
    return options;
}

}  // namespace

int RunJoinCommand(const std::vector<std::string>& args, Prompts& /*prompts*/) {
    if (!ParseJoinArguments(args)) {
        std::cerr << kJoinUsage;
        return kUsageError;
    }
    std::cerr << "karvelin-cli: join is not built yet\n";
    return kStopped;
}

}  // namespace karvelin::cli
