#pragma once
// The settings file beside the executable: the score table, its check value
// and the background number. Each handler opens the file for itself and lets
// it go before it returns; nothing of the file is kept in between.
#include "framework/inifile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace scores {

// The executable's path with the extension of its file name (the last "." and
// what follows) replaced by ".ini", or ".ini" appended when there is none.
std::string SettingsPathFor(std::string_view executablePath);

// Where the settings file lies: beside the running executable, unless
// UseSettingsPath has pointed it elsewhere.
std::string SettingsPath();

// Points the settings file at |path|, so that tests work on a file of their
// own; an empty path goes back to the file beside the executable.
void UseSettingsPath(std::string path);

// A settings-file object for SettingsPath(). It does not touch the disk; the
// first write creates the file.
fw::TIniFile OpenSettingsFile();

// The background number, "Num" of "Color", 0 when absent.
std::int32_t ReadBackgroundNo();
void WriteBackgroundNo(std::int32_t number);

}  // namespace scores
