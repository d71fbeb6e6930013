// Reads a hostile settings file through ProfileFile, then writes one key into it: every value
// must come back as UTF-8 text within the profile limit, and the write must leave every other
// key as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_scratch.h"
#include "platform/ansi_codec.h"
#include "platform/profile_file.h"

namespace {

using karvelin::ProfileFile;

struct Probe {
    std::string section;
    std::string key;
};

void Fail(const char* what, const Probe& probe) {
    std::fprintf(stderr, "%s: [%s] %s\n", what, probe.section.c_str(), probe.key.c_str());
    std::abort();
}

// The names the settings store asks for, and a few the input itself spells out, so the lookup
// is exercised on lines that are really there.
std::vector<Probe> ProbesFor(std::string_view input) {
    std::vector<Probe> probes = {
        {"Window", "Left"}, {"Options", "Batch"},
        {"Paths", "Src"},   {"Messages", "Bitte legen Sie den nächsten Datenträger ein."},
        {"", ""},           {" window ", "\tLEFT "}};
    std::string section = "Window";
    std::size_t pos = 0;
    while (pos < input.size() && probes.size() < 24) {
        std::size_t end = input.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(pos, end - pos);
        if (line.starts_with('[')) {
            section = karvelin::AnsiToUtf8(line.substr(1, line.find(']') - 1));
        } else if (auto equals = line.find('='); equals != std::string_view::npos) {
            probes.push_back({section, karvelin::AnsiToUtf8(line.substr(0, equals))});
        }
        pos = end + 1;
    }
    return probes;
}

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// A value comes back as UTF-8, whether the file held it in Windows-1252 or in UTF-8.
std::optional<std::string> ReadChecked(const ProfileFile& file, const Probe& probe) {
    auto value = file.readString(probe.section, probe.key);
    if (value) {
        if (!karvelin::IsValidUtf8(*value)) Fail("value is no UTF-8 text", probe);
        if (CharacterCount(*value) > ProfileFile::kMaxValueLength) {
            Fail("value longer than the profile limit", probe);
        }
    }
    file.readInteger(probe.section, probe.key, 0);
    return value;
}

bool SameName(const std::string& a, const std::string& b) {
    auto trimmed = [](const std::string& text) {
        const auto first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    };
    return karvelin::CaseFolded(trimmed(a)) == karvelin::CaseFolded(trimmed(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    ProfileFile file(karvelin::fuzz::WriteScratchFile("karvelin.INI", data, size));

    const std::vector<Probe> probes = ProbesFor(input);
    std::vector<std::optional<std::string>> before;
    for (const Probe& probe : probes) before.push_back(ReadChecked(file, probe));

    static const std::vector<std::string> kWritten = {
        "1",
        "",
        "Größe",
        "a=b",
        " x ",
        std::string(ProfileFile::kMaxValueLength, 'v'),
        "/home/анна/Документы"};
    const Probe written{size % 2 ? "Options" : "Paths", "FuzzWritten"};
    const std::string& value = kWritten[size % kWritten.size()];
    file.writeString(written.section, written.key, value);

    const auto readBack = file.readString(written.section, written.key);
    if (readBack != value) {
        std::fprintf(stderr, "read back: %s\n", readBack ? readBack->c_str() : "(missing)");
        Fail("written value does not read back", written);
    }
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (SameName(probes[i].section, written.section) && SameName(probes[i].key, written.key)) {
            continue;
        }
        if (file.readString(probes[i].section, probes[i].key) != before[i]) {
            Fail("writing one key changed another", probes[i]);
        }
    }
    return 0;
}
