#pragma once
// A settings file of the test's own in a fresh folder, and the file's text
// written out row by row, so that cases state whole files.
#include "ini/cp932.h"
#include "scores/score_table.h"
#include "scores/settings.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace scores_test {

namespace fs = std::filesystem;

class SettingsFileTest : public testing::Test {
protected:
    SettingsFileTest() : folder_("scores"), path_(folder_ / "pomuriko.ini") {}

    // The file's text in UTF-8; nothing stands for no file.
    void Put(const std::optional<std::string>& text) {
        if (text) std::ofstream(path_, std::ios::binary) << ini::Utf8ToCp932(*text);
    }
    std::string Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Text() const { return ini::Cp932ToUtf8(Bytes()); }
    const fs::path& Path() const { return path_; }
    // The settings file as the score board is handed it.
    std::string File() const { return path_.string(); }

private:
    testsupport::TempFolder folder_;
    fs::path path_;
};

inline std::string Row(int rank, const std::string& name, const std::string& time) {
    return "[" + std::to_string(rank) + "]\r\nName=" + name + "\r\nTime=" + time + "\r\n";
}

inline std::string Row(int rank, const scores::ScoreEntry& entry) {
    return Row(rank, entry.Name, std::to_string(entry.Time));
}

inline std::string Check(std::int32_t value) { return "[Check]\r\nNum=" + std::to_string(value) + "\r\n"; }

inline std::int32_t CheckOf(const scores::ScoreTable& t) {
    return scores::ComputeCheckValue(t[0].Time, t[1].Time, t[2].Time, t[3].Time, t[4].Time);
}

inline std::string Rows(const scores::ScoreTable& table) {
    std::string text;
    for (int rank = 1; rank <= scores::kRanks; ++rank) text += Row(rank, table[rank - 1]);
    return text;
}

// The default rows with the "Time" text of one rank replaced.
inline std::string DefaultRowsWith(int rank, const std::string& time) {
    std::string text;
    for (int r = 1; r <= scores::kRanks; ++r) {
        const scores::ScoreEntry& row = scores::DefaultScoreTable[r - 1];
        text += r == rank ? Row(r, row.Name, time) : Row(r, row);
    }
    return text;
}

// The five rows in rank order, then the check value that matches them.
inline std::string FileOf(const scores::ScoreTable& table) { return Rows(table) + Check(CheckOf(table)); }

}  // namespace scores_test
