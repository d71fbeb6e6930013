#pragma once

namespace karvelin {

// The cores this process may run on (its affinity, as taskset sets it), at least 1.
int UsableCores();

}  // namespace karvelin
