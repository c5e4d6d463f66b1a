#pragma once
// What both fuzz targets need: a broken promise reported as a crash, so that
// libFuzzer keeps the input, and the input written to a file of the target's
// own, since the game reads its data from files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzsupport {

inline void Expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

// Writes the input to |name| in a folder made once per process under $TMPDIR
// and gives the file's path.
inline const std::string& WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
    static const std::string path = [name] {
        std::string folder = (std::filesystem::temp_directory_path() / "pomuriko-fuzz-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) std::abort();
        return folder + "/" + name;
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzzsupport
