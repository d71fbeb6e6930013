#include "app/desktop/program_icons.h"

#include <QString>

// The pictures live in the GUI library's resources, which a program linking the library
// statically must register itself; outside any namespace, as Qt asks.
static void LoadIconResources() { Q_INIT_RESOURCE(karvelin); }

namespace karvelin {

QIcon ProgramIcon(const char* name) {
    static const bool loaded = (LoadIconResources(), true);
    (void)loaded;
    return QIcon(QStringLiteral(":/karvelin/icons/%1.svg").arg(QLatin1String(name)));
}

}  // namespace karvelin
