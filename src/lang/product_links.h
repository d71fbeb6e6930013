#pragma once

namespace karvelin {

// The product's web pages per language (the web-link field of the settings dialog follows the
// chosen language) and the contact address.
inline constexpr const char* kWebAddressGerman = "https://karvelin.example/de/";
inline constexpr const char* kWebAddressEnglish = "https://karvelin.example/en/";
inline constexpr const char* kContactAddress = "info@karvelin.example";

}  // namespace karvelin
