#pragma once

#include <QString>
#include <cstdint>

namespace karvelin {

// The file selected in the source list, as read when it was selected.
struct SelectedSource {
    QString path;           // the full path
    std::int64_t size = 0;  // in bytes
};

}  // namespace karvelin
