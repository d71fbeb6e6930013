#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace karvelin {

// The file selected in the source list, as read when it was selected.
struct SelectedSource {
    QString path;           // the full path
    std::int64_t size = 0;  // in bytes
};

// What joining the selected set needs, read once when a member of the set is selected.
struct JoinFacts {
    bool fromDescriptor = false;  // false: counted from the parts beside the selected file
    std::string extension;        // recorded in the descriptor; typed by the user otherwise
    int partCount = 0;
    std::int64_t totalSize = 0;
};

}  // namespace karvelin
