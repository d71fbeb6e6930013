#include "split/batch_file.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "karvelin/version_number.h"
#include "lang/message_text.h"
#include "platform/ansi_codec.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "split/set_names.h"

namespace karvelin {

namespace {

const std::string kFixedLines[] = {
    "echo off",
    "cls",
    "echo .",
    "echo    Diese Datei wurde mit",
    "echo          Karvelin",
    std::string("echo    Version ") + kVersion + " geteilt.",
    "echo .",
    "echo  Aktuelle Versionen finden Sie unter",
};
constexpr const char* kClosingLines[] = {"echo .", "echo .", "pause"};
constexpr const char* kLineEnd = "\r\n";
// The command processor reads no longer line.
constexpr std::size_t kMaxCommandLine = 8190;

// The command processor reads each line of a batch file in the console's code page as it
// reaches it; which page that is depends on the machine, so names beyond ASCII come in 850 after
// the page is set to 850, and the user's page is set back afterwards.
const std::string kSaveCodePage[] = {
    "setlocal",
    "for /f \"tokens=2 delims=:.\" %%c in ('chcp') do set karvelin_cp=%%c",
    "chcp 850 >nul 2>&1",
};
const std::string kRestoreCodePage[] = {"chcp %karvelin_cp% >nul 2>&1", "endlocal"};
// A part that failed to copy must not be followed by the later ones.
constexpr const char* kStopOnError = "if errorlevel 1 goto end";
constexpr const char* kEndLabel = ":end";

bool BeyondAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The command processor expands "%" even inside double quotes; "%%" stands for one.
std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return quoted + "\"";
}

bool HasQuoteOrControl(const std::string& name) {
    for (unsigned char c : name) {
        if (c == '"' || c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> CopyCommands(const std::vector<std::string>& partNames,
                                      const std::string& sourceName) {
    const std::string target = Quoted(sourceName);
    std::vector<std::string> commands;
    std::string command;
    for (const std::string& part : partNames) {
        const std::string name = Quoted(part);
        if (command.empty()) {
            command = "copy /b  " + (commands.empty() ? name : target + " + " + name);
        } else if (command.size() + 3 + name.size() + 1 + target.size() > kMaxCommandLine) {
            commands.push_back(command + " " + target);
            command = "copy /b  " + target + " + " + name;
        } else {
            command += " + " + name;
        }
    }
    commands.push_back(command + " " + target);
    return commands;
}

std::string BatchFileNameProblem(const std::string& name) {
    if (!Utf8ToOem850(name)) {
        return Message(
            "Es wurde keine Batch-Datei geschrieben, da der Dateiname %s Zeichen enthält, die "
            "der DOS-Zeichensatz (Codepage 850) nicht kennt.",
            {name});
    }
    if (HasQuoteOrControl(name)) {
        return Message(
            "Es wurde keine Batch-Datei geschrieben, da der Dateiname %s ein Anführungszeichen "
            "oder Steuerzeichen enthält.",
            {name});
    }
    // On Windows these would name another path or a device pattern, not the file.
    if (name.find_first_of("\\/:*?<>|") != std::string::npos) {
        return Message(
            "Es wurde keine Batch-Datei geschrieben, da der Dateiname %s Zeichen enthält, die "
            "Windows in Dateinamen nicht zulässt.",
            {name});
    }
    return {};
}

void WriteBatchFile(const std::string& targetPath, const std::vector<std::string>& copyCommands,
                    const std::string& webAddress, const NewFileOptions& options) {
    std::string text;
    for (const std::string& line : kFixedLines) text += line + kLineEnd;
    text += "echo  " + webAddress + kLineEnd;
    for (const char* line : kClosingLines) text += std::string(line) + kLineEnd;
    const bool setsCodePage = std::any_of(copyCommands.begin(), copyCommands.end(), BeyondAscii);
    if (setsCodePage) {
        for (const std::string& line : kSaveCodePage) text += line + kLineEnd;
    }
    for (std::size_t i = 0; i < copyCommands.size(); ++i) {
        if (i > 0) text += std::string(kStopOnError) + kLineEnd;
        text += copyCommands[i] + kLineEnd;
    }
    if (copyCommands.size() > 1) text += std::string(kEndLabel) + kLineEnd;
    if (setsCodePage) {
        for (const std::string& line : kRestoreCodePage) text += line + kLineEnd;
    }
    std::optional<std::string> oem = Utf8ToOem850(text);
    if (!oem) throw std::invalid_argument("batch file text is not in code page 850: " + text);

    WriteFileReplacing(BatchFilePath(targetPath), *oem, options);
}

std::string BatchFilePath(const std::string& targetPath) {
    return ReplaceExtension(targetPath, kBatchExtension);
}

}  // namespace karvelin
