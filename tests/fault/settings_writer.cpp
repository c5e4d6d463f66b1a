// A stand-in for the game that only uses its settings file, the way the game
// does: background choices, games that enter the score table, looks at the
// scores. The fault tests kill it while it writes and run two at once.
//
//   fault_settings_writer <settings file> <rounds> <name> <write log>
//
// Every version of the file it puts in place is first appended to the write
// log, so that a test can tell a whole version from a torn one. Ends with
// code 0 when every write went through.
#include "ini/error.h"
#include "scores/ranking.h"
#include "scores/score_table.h"
#include "scores/settings.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

int main(int argc, char** argv) {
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
    } catch (const fw::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
