#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace karvelin::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path with a trailing separator.
    const std::string& path() const { return path_; }
    // path() followed by `name`.
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

// Writes `bytes` to `path`, replacing the file.
void WriteFile(const std::string& path, const std::string& bytes);
// The whole content of `path`; fails the test when it cannot be read.
std::string ReadFile(const std::string& path);
// The names of the entries of `folder`, sorted.
std::set<std::string> FileNames(const std::string& folder);
// Every file of `folder` by name with its bytes, to tell that a run changed nothing there.
std::map<std::string, std::string> FolderContents(const std::string& folder);
// `size` bytes of a repeatable pattern that differs from byte to byte position.
std::string PatternBytes(std::int64_t size, unsigned seed = 1);

}  // namespace karvelin::test
