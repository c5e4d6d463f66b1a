// The running program finds its own executable, and so its settings file.
#include "scores/executable_path.h"
#include "scores/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Checks the path the running program reports for itself against the file system, then the
// settings path derived from it; char8_t strings make the bytes count as UTF-8 on every platform.
fs::path FromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

TEST(ExecutablePath, NamesThisProgramInFull) {
    const std::string path = scores::ExecutablePath();
    const fs::path file = FromUtf8(path);
    EXPECT_TRUE(file.is_absolute()) << path;
    EXPECT_TRUE(fs::is_regular_file(file)) << path;
    // The stem leaves out an extension such as .exe.
    EXPECT_EQ(file.stem(), "scores_test") << path;
    EXPECT_EQ(FromUtf8(scores::SettingsPathFor(path)), file.parent_path() / "scores_test.ini");
}

}  // namespace
