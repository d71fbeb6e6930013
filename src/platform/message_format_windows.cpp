/*
 * Asks Windows for the user's thousands separator and returns it as UTF-8, or empty text on
 * failure.
 */
#include <windows.h>

#include "platform/message_format.h"
#include "platform/windows_text.h"

namespace karvelin {

std::string ThousandsSeparator() {
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8) <= 0) return {};
    return Utf8Text(separator);
}

}  // namespace karvelin
