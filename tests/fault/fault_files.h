#pragma once
// Small file helpers of the fault tests: a private folder, whole-file reads
// and writes, and a settings file holding the default score table.
#include "tests/support/temp_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace faulttest {

namespace fs = std::filesystem;

using testsupport::TempFolder;

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default table with its check value and a background, in Shift-JIS:
// the bytes of the one fixture file every test that writes them copies.
inline const std::string kDefaultSettings = [] {
    std::string bytes = ReadBytes(POMURIKO_DEFAULT_TABLE);
    if (bytes.empty()) std::abort();  // a test of an empty file would prove nothing
    return bytes;
}();

}  // namespace faulttest
