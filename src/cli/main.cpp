#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/terminal_prompts.h"

namespace {

constexpr const char* kHelp = R"(karvelin-cli: cut a file into numbered parts and join them again.

  karvelin-cli split SOURCE (--size BYTES|PRESET | --count N) [--to FOLDER] [--no-batch]
                     [--no-checksum]
      Splits SOURCE into the parts NAME.001, NAME.002, ... in FOLDER (default: the source's
      folder; NAME is SOURCE's name without its extension), writes the descriptor NAME.KVL
      before the first part and, unless --no-batch, the rejoin batch file NAME.bat after the
      last, and unless --no-checksum the checksum file NAME.sha256 with the SHA-256 of every
      part (beside the last part, in sha256sum's form). At most 999 parts. Prints the closing
      message when done.
      --size BYTES   the size of every part but the last, in bytes
      --size PRESET  a medium's part size, the name quoted and spelt exactly: '3.5" HD',
                     '3.5" DD', '5.25" HD', '5.25" DD', 'ZIP 100', '3.5" HD 1,7MB',
                     'CDROM 650MB', 'CDROM 700MB'
      --count N      N parts: the part size is the source size divided by N, plus one

  karvelin-cli join FILE [--ext EXT] [--to FOLDER] [--delete] [--yes]
      Joins the parts named by FILE (the descriptor, the checksum file or any part) into the
      rebuilt file, in FILE's folder or FOLDER. Without a readable descriptor the parts run
      from 001 to the highest-numbered one present (at least FILE's number) and --ext gives
      the rebuilt file's extension; a missing part is asked for as the next disk. Every part is
      hashed while it is copied and, when the set has its checksum file NAME.sha256 (found at
      the start or on the last disk), compared with it: a part that does not match, or has no
      line, makes the set damaged. The rebuilt file takes its name only once it is complete and
      checked; until then an earlier file of that name stays as it was. Without a checksum
      file the closing message says that the parts were not verified.
      --delete       deletes the parts, the descriptor, the batch file and the checksum file
                     after a full join, once the rebuilt file is on the disk
      --yes          replaces an existing rebuilt file without asking

  karvelin-cli verify FILE
      Checks every part of the set named by FILE (the descriptor, any part or the checksum
      file NAME.sha256) against the checksum file that the split wrote beside the last part,
      and against the descriptor, without writing anything. Prints one line per part: in
      Ordnung (ok), beschädigt (damaged), fehlt (missing), nicht in der Prüfsummen-Datei (not
      listed), and a summary. The checksum file is in sha256sum's form, so
      `sha256sum -c NAME.sha256` in the parts' folder checks the parts as well.

  karvelin-cli --help
      Shows this text.

Questions (next disk, another target folder, deleting a full disk's files, replacing a file)
are asked on the terminal; when standard input is not a terminal they get the answer that
stops (Cancel or No). Progress goes to standard error while it is a terminal.

Exit codes: 0 done, 1 stopped by the user or plan refused, 2 usage error, 3 file error,
4 the set is damaged or incomplete (a part of the wrong size or checksum; nothing joined or
deleted). verify: 0 every part is there and matches, 1 there is no checksum file to check
against, 3 a file cannot be read, 4 a part is damaged, missing or not listed.
)";

}  // namespace

int main(int argc, char** argv) {
    using namespace karvelin::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kHelp;
        return kCompleted;
    }
    if (args.empty() || (args[0] != "split" && args[0] != "join" && args[0] != "verify")) {
        std::cerr << kHelp;
        return kUsageError;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "verify") return RunVerifyCommand(rest);
    TerminalPrompts prompts;
    try {
        return args[0] == "split" ? RunSplitCommand(rest, prompts) : RunJoinCommand(rest, prompts);
    } catch (const std::exception& error) {
        std::cerr << "karvelin-cli: " << error.what() << '\n';
        return kFileError;
    }
}
