#pragma once
// The settings file: the score table, its check value and the background
// number, beside the executable or in the player's own data folder
// (settings_location.h). Each handler opens the file for itself and lets it
// go before it returns; nothing of the file is kept in between.
#include "ini/inifile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace scores {

// The executable's path with the extension of its file name (the last "." and
// what follows) replaced by ".ini", or ".ini" appended when there is none.
std::string SettingsPathFor(std::string_view executablePath);

// A settings-file object for the file at |path|. It does not touch the disk;
// the first write creates the file. The program passes the file that
// SettingsFileToUse chose; tests pass a file of their own.
// |whileWaiting| runs while another copy holds the file (see ini::LockWait).
ini::TIniFile OpenSettingsFile(const std::string& path, ini::LockWait whileWaiting = {});

// The background number, "Num" of "Color", 0 when absent.
std::int32_t ReadBackgroundNo(const std::string& path);
void WriteBackgroundNo(const std::string& path, std::int32_t number, const ini::LockWait& whileWaiting = {});

}  // namespace scores
