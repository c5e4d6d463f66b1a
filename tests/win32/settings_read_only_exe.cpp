// Stands in for the end of a ranked game on Windows: the settings file is
// chosen as the game chooses it, and a time of 3700 ms under the name ぼく is
// entered as the game enters it. Prints the file it used.
#include "scores/executable_path.h"
#include "scores/ranking.h"
#include "scores/settings.h"
#include "scores/settings_location.h"

#include <cstdio>
#include <exception>

int main() {
    try {
        const std::string path =
            scores::SettingsFileToUse(scores::SettingsPathFor(scores::ExecutablePath()), scores::PlayersSettingsPath);
        std::printf("%s\n", path.c_str());
        const auto askName = [](const std::string&, const std::string&, const std::string&) { return std::string("ぼく"); };
        return scores::EnterRanking(path, 3700, askName) > 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
