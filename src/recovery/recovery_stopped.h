#pragma once

namespace karvelin {

// Thrown when a stop ends a check or a repair with recovery data before anything was changed.
struct RecoveryStopped {};

}  // namespace karvelin
