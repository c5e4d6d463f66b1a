#pragma once
// Where the settings file lives: beside the program wherever that can be
// written, so that a copy of the game carries its table along. A program
// installed into a folder that the player may not write (a package's folder
// owned by root, C:\Program Files) keeps it in the player's own data folder
// instead, so that no score is lost to the write error.
#include <functional>
#include <string>

namespace scores {

enum class FileState { Missing, Writable, ReadOnly };

enum class SettingsHome { BesideProgram, PlayersFolder };

// The rule on its own. A folder that takes new files, or a file beside the
// program that may be written, keeps the file beside the program; so does a
// read-only file in a writable folder, since a table frozen that way is the
// player's own choice and writing it gives the write error.
SettingsHome ChooseSettingsHome(bool folderWritable, FileState besideFile);

// The player's own settings file: $XDG_DATA_HOME/pomuriko/pomuriko.ini
// (~/.local/share when the variable is unset or not absolute) here,
// %LOCALAPPDATA%\pomuriko\pomuriko.ini on Windows. Empty when the system
// names no such folder.
std::string PlayersSettingsPath();

// The settings file to use, given the one beside the program and the
// player's own. Looks at the disk and, when the player's folder is chosen and
// holds no file yet, makes that file a copy of the one beside the program (if
// there is one), so that the table and the background carry over. When the
// player's file cannot be made, the file beside the program stays in use, and
// writing it gives the write error. |players| names the player's
// file and is asked only when the folder beside the program cannot be
// written: finding that folder may load system libraries that most players
// never need.
std::string SettingsFileToUse(const std::string& besideProgram, const std::function<std::string()>& players);

}  // namespace scores
