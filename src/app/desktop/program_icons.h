#pragma once

#include <QIcon>

namespace karvelin {

// One of the program's own pictures, shipped with it, so a button looks the same whatever icon
// theme the desktop has (or lacks). `name` is the file's base name under icons/.
QIcon ProgramIcon(const char* name);

}  // namespace karvelin
