#pragma once

#include <QLatin1String>

namespace karvelin {

// Gives `widget` its control name, which the language files and the tests address it by.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace karvelin
