#pragma once
// Where the running program's executable lies, as the settings file beside it
// is found from it.
#include <string>

namespace scores {

// The executable's full path in UTF-8, whatever the characters of its folders.
std::string ExecutablePath();

}  // namespace scores
