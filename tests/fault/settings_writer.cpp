// A stand-in for the game that only uses its settings file, the way the game
// does: background choices, games that enter the score table, looks at the
// scores. The fault tests kill it while it writes and run two at once.
//
//   fault_settings_writer <settings file> <rounds> <name> <write log>
//   fault_settings_writer <settings file> game <elapsed ms>
//   fault_settings_writer <settings file> look
//
// Every version of the file it puts in place is first appended to the write
// log, so that a test can tell a whole version from a torn one. Ends with
// code 0 when every write went through.
//
// "game" plays the end of one game that took <elapsed ms>: its name box
// prints "asked <prompt>" and waits for the name on a line of the standard
// input (its end stands for closing the box without OK), then it prints
// "entered <rank>". "look" prints the score display's lines.
#include "ini/error.h"
#include "scores/ranking.h"
#include "scores/score_table.h"
#include "scores/score_text.h"
#include "scores/settings.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const char* writeLog = nullptr;

// One record of the write log: the length in decimal, a line break, the bytes.
// Written with one write() call and synced, so that a record cut short by a
// kill can only be the last one, and it belongs to a version never put in place.
void LogVersion(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string record = std::to_string(bytes.size()) + "\n" + bytes;
    const int fd = ::open(writeLog, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()) || ::fsync(fd) != 0) {
        std::abort();
    }
    ::close(fd);
}

}  // namespace

// The settings file is put in place by renaming a finished temporary file
// over it; this program sees each version just before that happens.
extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto realRename = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    if (writeLog != nullptr) LogVersion(from);
    return realRename(from, to);
}

namespace {

// The name box of a game, held open until the test answers it.
std::string AskOnStdin(const std::string&, const std::string& prompt, const std::string& defaultText) {
    std::cout << "asked " << prompt << std::endl;
    std::string name;
    return std::getline(std::cin, name) ? name : defaultText;
}

int PlayOrLook(const std::string& settings, const std::string& what, const char* elapsed) {
    try {
        if (what == "look") {
            std::cout << scores::ScoreMessage(scores::RunScoreSequence(settings)) << std::endl;
        } else {
            const int rank = scores::EnterRanking(settings, std::atoi(elapsed), AskOnStdin);
            std::cout << "entered " << rank << std::endl;
        }
    } catch (const ini::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[2]) == "look") return PlayOrLook(argv[1], argv[2], nullptr);
    if (argc == 4 && std::string(argv[2]) == "game") return PlayOrLook(argv[1], argv[2], argv[3]);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <settings file> <rounds> <name> <write log>\n", argv[0]);
        return 2;
    }
    const std::string settings = argv[1];
    const int rounds = std::atoi(argv[2]);
    const std::string name = argv[3];
    writeLog = argv[4];
    try {
        for (int round = 0; round < rounds; ++round) {
            scores::WriteBackgroundNo(settings, round % 5);
            // Times that enter the table at changing ranks, and one that enters nowhere.
            const std::int32_t elapsed = round % 4 == 3 ? 9000 : 2000 + 1500 * (round % 4) + round;
            scores::EnterRanking(settings, elapsed, [&](const std::string&, const std::string&, const std::string&) {
                return name + std::to_string(round);
            });
            (void)scores::RunScoreSequence(settings);
        }
    } catch (const ini::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
