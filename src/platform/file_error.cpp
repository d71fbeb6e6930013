/*
 * Turns error numbers into the text that a FileError carries. FromErrno and FromCode build the
 * error, and both get their words for a number from SystemErrorText. Common errors have a German
 * sentence and a hint in one table, and each passes through Message on its own; other numbers get
 * the standard library's text. SystemErrorCause reads the same table but leaves out the hint.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

#include "lang/message_text.h"
#include "platform/quota_errno.h"

namespace karvelin {

// what() joins path and text for display, while both are also kept apart for callers that word
// their own report. Without a path, the text stands alone, with no leading colon.
FileError::FileError(const std::string& path, const std::string& systemText)
    : std::runtime_error(path.empty() ? systemText : path + ": " + systemText),
      path_(path),
      systemText_(systemText) {}

FileError FileError::FromErrno(const std::string& path, int errorNumber) {
    return FileError(path, SystemErrorText(errorNumber));
}

FileError FileError::FromCode(const std::string& path, const std::error_code& error) {
    // Only numbers of these two categories are looked up in the table; another category counts in
    // its own way, so its own message is used.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return FromErrno(path, error.value());
    }
    return FileError(path, error.message());
}

namespace {

// Both pointers are set together or both stay null, so testing `what` is enough before using
// `hint`.
struct ErrorWords {
    const char* what = nullptr;  // nullptr: none of the common ones
    const char* hint = nullptr;
};

ErrorWords CommonErrorWords(int errorNumber) {
    const char* what = nullptr;
    const char* hint = nullptr;
    switch (errorNumber) {
        case ENOENT:
            what = "Die Datei oder der Ordner ist nicht vorhanden.";
            hint = "Prüfen Sie den Namen und ob der Datenträger eingelegt ist.";
            break;
        case EACCES:
        case EPERM:
            what = "Keine Berechtigung.";
            hint =
                "Wählen Sie einen Ordner, in dem Sie schreiben dürfen, oder ändern Sie die "
                "Rechte der Datei.";
            break;
        case ENOSPC:
        // A used-up quota reads like a full disk. As a case label, this constant must differ from
        // every other number in the switch, or the code does not compile.
        case kQuotaExceeded:
            what = "Auf dem Datenträger ist kein Platz mehr.";
            hint = "Schaffen Sie Platz oder wählen Sie einen anderen Zielordner.";
            break;
        case EROFS:
            what = "Der Datenträger ist schreibgeschützt.";
            hint = "Heben Sie den Schreibschutz auf oder wählen Sie einen anderen Zielordner.";
            break;
        case EIO:
            what = "Ein-/Ausgabefehler.";
            hint =
                "Der Datenträger ist vielleicht beschädigt oder wurde entfernt; prüfen Sie ihn "
                "und versuchen Sie es noch einmal.";
            break;
        case EFBIG:
            what = "Die Datei ist zu groß für dieses Dateisystem.";
            hint =
                "Wählen Sie eine kleinere Teilgröße oder einen Zielordner auf einem anderen "
                "Dateisystem.";
            break;
        case ENAMETOOLONG:
            what = "Der Name ist zu lang.";
            hint = "Wählen Sie einen kürzeren Namen oder einen Ordner mit kürzerem Pfad.";
            break;
        default:
            break;
    }
    return {what, hint};
}

}  // namespace

std::string SystemErrorText(int errorNumber) {
    const ErrorWords words = CommonErrorWords(errorNumber);
    // Without table words there is no hint to add: SystemErrorCause finds the same gap and returns
    // the library's text.
    if (!words.what) return SystemErrorCause(errorNumber);
    return Message(words.what) + " " + Message(words.hint);
}

std::string SystemErrorCause(int errorNumber) {
    const ErrorWords words = CommonErrorWords(errorNumber);
    // strerror is not thread-safe; the runs report errors from their hashing threads too.
    if (!words.what) return std::generic_category().message(errorNumber);
    return Message(words.what);
}

}  // namespace karvelin
