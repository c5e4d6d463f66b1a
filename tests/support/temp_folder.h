#pragma once
// A private folder for one test under the system's temporary folder, gone
// with all it holds when the test is done. A test may take away the rights
// to what it made there (a read-only file, a folder nobody may enter): they
// are given back first, so that nothing is left behind.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class TempFolder {
public:
    // |prefix| starts the folder's name, so that a folder left by a killed
    // run says which tests made it.
    explicit TempFolder(const std::string& prefix = "pomuriko") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "cannot make a folder " + pattern);
        }
        path_ = pattern;
    }
    ~TempFolder() {
        GiveRightsBack(path_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    static void GiveRightsBack(const std::filesystem::path& folder) {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (fs::directory_iterator entry(folder, ignored), end; entry != end; entry.increment(ignored)) {
            if (entry->is_symlink(ignored)) continue;
            if (entry->is_directory(ignored)) GiveRightsBack(entry->path());
            else fs::permissions(entry->path(), fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perm_options::add, ignored);
        }
    }

    std::filesystem::path path_;
};

}  // namespace testsupport
