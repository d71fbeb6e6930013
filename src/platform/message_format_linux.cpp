#include <langinfo.h>
#include <locale.h>

#include "platform/message_format.h"

namespace karvelin {

std::string ThousandsSeparator() {
    // The locale of the environment, whether or not the program has called setlocale.
    const locale_t userLocale = newlocale(LC_NUMERIC_MASK, "", nullptr);
    if (userLocale == nullptr) return {};
    std::string separator = nl_langinfo_l(THOUSEP, userLocale);
    freelocale(userLocale);
    return separator;
}

}  // namespace karvelin
