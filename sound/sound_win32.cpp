// Sound on Windows: the system's own playback, PlaySoundW with SND_ASYNC, on a
// thread of its own. PlaySoundW returns before the sound ends, but it first
// stops the sound still playing and opens the file, which took 10 ms a call
// (p90 30 ms) under Wine: at 100 clicks a second the clicks would queue up
// behind it. The UI thread only hands the path over; the sound thread starts
// the newest one, so a start still cuts off the sound before it. The
// multimedia library itself is loaded there too, after the first frame, so
// that neither it nor the audio driver behind it lengthens the start.
#include "sound/sound.h"

#include <windows.h>

#include <mmsystem.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace sound {

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}


using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);

class SoundThread {
public:
    SoundThread() { std::thread([this] { Run(); }).detach(); }

    void Start(std::wstring path) {
        {
            const std::lock_guard lock(mutex_);
            pending_ = std::move(path);
            hasPending_ = true;
        }
        wake_.notify_one();
    }

private:
    void Run() {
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
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return hasPending_; });
                path = std::move(pending_);
                hasPending_ = false;
            }
            // SND_NODEFAULT: a missing file is silence, not the system's alert,
            // as on every other platform the game runs on.
            if (playSound != nullptr) playSound(path.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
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
        Sound().Start(Wide(path));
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
