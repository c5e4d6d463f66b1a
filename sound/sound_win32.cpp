// Sound on Windows: the system's own playback, PlaySoundW with SND_ASYNC, on a
// thread of its own. PlaySoundW returns before the sound ends, but it first
// stops the sound still playing and opens the file, which under Wine takes
// longer than the time between two clicks of a fast player: on the UI thread
// the clicks would queue up behind it. The UI thread only hands the path
// over; the sound thread starts the newest one, so a start still cuts off the
// sound before it. The multimedia library itself is loaded there too, when
// the thread starts as the player first presses a button (app/main.cpp), so
// that neither it nor the audio driver behind it lengthens the start or sits
// in the memory of the first frame.
#include "sound/sound.h"

#include "ini/error.h"
#include "text/utf.h"

#include <windows.h>

#include <mmsystem.h>

#include <string>

namespace sound {

namespace {

using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);

// The thread, the lock and the condition variable of the hand-over are the
// system's own: the Windows build takes no thread library beside the C++
// runtime, and Wine keeps a slim lock and its condition variable within the
// process, where a semaphore would go through the Wine server at every start.
class SoundThread {
public:
    SoundThread() {
        HANDLE thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        if (thread == nullptr) throw ini::Error("no sound thread");
        CloseHandle(thread);
    }

    void Start(std::wstring path) {
        AcquireSRWLockExclusive(&lock_);
        pending_ = std::move(path);
        hasPending_ = true;
        ReleaseSRWLockExclusive(&lock_);
        WakeConditionVariable(&wake_);
    }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<SoundThread*>(self)->Loop();
        return 0;
    }

    void Loop() {
        // Without the library the game stays silent, as on a machine without sound.
        HMODULE winmm = LoadLibraryW(L"winmm.dll");
        const auto playSound = winmm != nullptr ? reinterpret_cast<PlaySoundFn>(reinterpret_cast<void*>(
                                                      GetProcAddress(winmm, "PlaySoundW")))
                                                : nullptr;
        // Stops nothing and plays nothing, but loads the audio driver here
        // rather than on the first click.
        if (playSound != nullptr) playSound(nullptr, nullptr, 0);
        for (;;) {
            std::wstring path;
            AcquireSRWLockExclusive(&lock_);
            while (!hasPending_) SleepConditionVariableSRW(&wake_, &lock_, INFINITE, 0);
            path = std::move(pending_);
            hasPending_ = false;
            ReleaseSRWLockExclusive(&lock_);
            // SND_NODEFAULT: a missing file is silence, not the system's alert,
            // as on every other platform the game runs on.
            if (playSound != nullptr) playSound(path.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
        }
    }

    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT;
    std::wstring pending_;
    bool hasPending_ = false;
};

// Made on first use and never destroyed: the thread may be inside PlaySoundW
// when the program ends, and the process's end stops it.
SoundThread& Sound() {
    static auto* thread = new SoundThread();
    return *thread;
}

}  // namespace

void PlaySoundAsync(const std::string& path) noexcept {
    try {
        Sound().Start(text::WideFromUtf8(path));
    } catch (...) {
        // No memory or no thread: the click goes on without its sound.
    }
}

void PrepareSound() noexcept {
    try {
        Sound();
    } catch (...) {
    }
}

}  // namespace sound
