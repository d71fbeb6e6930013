#pragma once

namespace karvelin {

// The request for the next disk, shown when a split has filled a removable disk and when a join
// misses a part; a message key, so it goes through the message lookup.
inline constexpr const char* kNextDiskText = "Bitte legen Sie den nächsten Datenträger ein.";

}  // namespace karvelin
