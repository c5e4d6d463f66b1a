// A program that does nothing but bring one sound engine up and end; the
// benchmark starts it as a whole process to see what the engine adds to a
// program's start, library loading included. Which engine is chosen at build
// time, so that each probe links only its own. Each ends with _exit as soon as
// its first sound is started: closing an engine is not part of a start.
// Given "linked" after the file, it ends before touching the engine, which
// leaves what merely linking the engine's libraries costs.

#include <QCoreApplication>
#include <string>
#include <unistd.h>

#if defined(PROBE_QSOUNDEFFECT) || defined(PROBE_QAUDIOSINK)
#include "bench/sound/engines_qt.h"
#endif
#if defined(PROBE_PLAYER) || defined(PROBE_PLAYER_READY) || defined(PROBE_PULSE_READY) || defined(PROBE_ALSA_READY)
#include "sound/player.h"
#include "sound/sound.h"
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const std::string path = argv[1];
    if (argc > 2 && std::string(argv[2]) == "linked") _exit(0);
#if defined(PROBE_QSOUNDEFFECT)
    sound_bench::SoundEffectEngine e(path);
    if (!e.Ready()) _exit(1);
    e.Play();
#elif defined(PROBE_QAUDIOSINK)
    sound_bench::StreamEngine e(path);
    if (!e.Ready()) _exit(1);
    e.Play();
#elif defined(PROBE_PLAYER)
    // What the game's UI thread pays: the rest happens on the sound thread.
    sound::PrepareSound();
#elif defined(PROBE_PLAYER_READY) || defined(PROBE_PULSE_READY) || defined(PROBE_ALSA_READY)
    // Until the sound thread has the output open and the clip started.
#if defined(PROBE_PULSE_READY)
    static sound::Player player(sound::Outputs::PulseOnly);
#elif defined(PROBE_ALSA_READY)
    static sound::Player player(sound::Outputs::AlsaOnly);
#else
    static sound::Player player;
#endif
    player.Play(path);
    if (player.Settle().source != path) _exit(1);
#endif
    _exit(0);
}
