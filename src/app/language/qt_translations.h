#pragma once

#include <QString>

namespace karvelin {

// Qt's own texts (the buttons of the message boxes, the folder chooser, the list headers) in
// the program's language, "de" or "en", where Qt ships a translation for it. Switching tells
// every window, which then shows its texts anew.
void UseQtTranslations(const QString& language);

}  // namespace karvelin
