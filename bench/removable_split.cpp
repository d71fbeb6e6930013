// Splits as onto a removable drive, whatever drive the target lies on, so that the benchmark can
// time the way a stick is written (write-back started as the bytes go, every file flushed) on a
// machine without one.
//
//   karvelin-bench-removable-split SOURCE TARGET_FOLDER PART_BYTES
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/split_run.h"

namespace {

class EveryDriveRemovable : public karvelin::Drives {
public:
    std::int64_t freeSpace(const std::string& path) const override {
        return karvelin::SystemDrives().freeSpace(path);
    }
    bool isRemovable(const std::string&) const override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: karvelin-bench-removable-split SOURCE TARGET_FOLDER PART_BYTES\n";
        return 2;
    }
    karvelin::SplitRequest request;
    request.sourcePath = argv[1];
    request.sourceSize = static_cast<std::int64_t>(std::filesystem::file_size(argv[1]));
    request.partSize = std::stoll(argv[3]);
    request.targetPath =
        karvelin::FolderWithBackslash(argv[2]) + karvelin::FileNameOf(request.sourcePath);
    request.writeBatch = false;
    const EveryDriveRemovable drives;
    karvelin::SplitHooks hooks;
    hooks.drives = &drives;
    try {
        return karvelin::RunSplit(request, hooks).completed ? 0 : 1;
    } catch (const karvelin::FileError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
