#include "split/batch_file.h"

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

std::string CopyCommand(const std::vector<std::string>& partNames, const std::string& sourceName) {
    std::string command = "copy /b  ";
    for (std::size_t i = 0; i < partNames.size(); ++i) {
        if (i > 0) command += " + ";
        command += Quoted(partNames[i]);
    }
    return command + " " + Quoted(sourceName);
}

std::string BatchFileNameProblem(const std::string& name) {
    if (!Utf8ToAnsi(name)) {
        return Message(
            "Es wurde keine Batch-Datei geschrieben, da der Dateiname %s Zeichen enthält, die "
            "der Windows-Zeichensatz nicht kennt.",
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

void WriteBatchFile(const std::string& targetPath, const std::string& copyCommand,
                    const std::string& webAddress, const NewFileOptions& options) {
    std::string text;
    for (const std::string& line : kFixedLines) text += line + kLineEnd;
    text += "echo  " + webAddress + kLineEnd;
    for (const char* line : kClosingLines) text += std::string(line) + kLineEnd;
    text += copyCommand + kLineEnd;
    std::optional<std::string> ansi = Utf8ToAnsi(text);
    if (!ansi) throw std::invalid_argument("batch file text is not Windows-1252: " + copyCommand);

    WriteFileReplacing(BatchFilePath(targetPath), *ansi, options);
}

std::string BatchFilePath(const std::string& targetPath) {
    return ReplaceExtension(targetPath, kBatchExtension);
}

}  // namespace karvelin
