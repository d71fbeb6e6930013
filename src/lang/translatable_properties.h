#pragma once

#include <string>
#include <vector>

namespace karvelin {

// The captions and hints the language files translate, one "Form.Control.Property" path per
// entry, in the order they are applied. Some entries carry a trailing tab or blank and one entry
// is empty; lookups trim entries, so these stay as the language files have always known them.
const std::vector<std::string>& ProgramTranslatableProperties();

}  // namespace karvelin
