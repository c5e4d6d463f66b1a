// Stands in for the game's use of its settings file on Windows: finds the file
// beside its own executable and writes a background number and a name, as the
// game does, whatever folder the executable was put in.
#include "scores/executable_path.h"
#include "scores/settings.h"

#include <cstdio>
#include <exception>

int main() {
    try {
        const std::string path = scores::SettingsPathFor(scores::ExecutablePath());
        scores::WriteBackgroundNo(path, 3);
        scores::OpenSettingsFile(path).WriteString("1", "Name", "ぼく");
        return scores::ReadBackgroundNo(path) == 3 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
