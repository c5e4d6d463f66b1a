#pragma once
// Small file helpers of the fault tests: a private folder, whole-file reads
// and writes, and a settings file holding the default score table.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace faulttest {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "pomuriko-fault-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default table with its check value and a background, in Shift-JIS.
inline const std::string kDefaultSettings =
    "[1]\r\nName=\x83\x70\x83\x70\r\nTime=3000\r\n"
    "[2]\r\nName=\x83\x7d\x83\x7d\r\nTime=4000\r\n"
    "[3]\r\nName=\x82\xa0\x82\xc9\r\nTime=5000\r\n"
    "[4]\r\nName=\x82\xa0\x82\xcb\r\nTime=6000\r\n"
    "[5]\r\nName=\x82\xb6\x82\xa2\r\nTime=7000\r\n"
    "[Check]\r\nNum=52500\r\n"
    "[Color]\r\nNum=2\r\n";

}  // namespace faulttest
