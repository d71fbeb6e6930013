/*
 * Follows the kernel's /proc/self/exe link to the running program and takes the arguments from
 * argv as they come.
 */
#include <unistd.h>

#include <climits>

#include "cli/program_path.h"

namespace karvelin::cli {

std::string RunningProgramPath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a longer path short without an error, so a completely filled buffer counts as
    // a failure.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path)) return "";
    return std::string(path, static_cast<std::size_t>(length));
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace karvelin::cli
