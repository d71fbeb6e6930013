/*
 * Compares free space with an amount; a negative free space fails even against a negative amount.
 */
#include "platform/drives.h"

namespace karvelin {

bool HasRoom(std::int64_t freeSpace, std::int64_t amount) {
    return freeSpace >= 0 && freeSpace >= amount;
}

}  // namespace karvelin
