// What one munch costs the UI thread on Windows, for the three ways the game
// could play it: PlaySoundW from the file, PlaySoundW from a copy in memory
// loaded once, and waveOut driven by a worker thread that the UI thread only
// wakes. Each way is clicked at 20 and at 100 clicks a second; the table gives
// the median, the 99th percentile and the worst call on the wall clock, in
// microseconds. The thread's CPU clock (GetThreadTimes) moves in 10 ms steps
// under Wine, too coarse for calls this short, so it is not shown.
//
// Usage: sound_bench.exe WAV-FILE [CLICKS]
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

// A worker that owns the wave device: the UI thread only sets an event, and
// the worker restarts the munch from its start, as a new click cuts the last
// one short.
class WaveOutWorker {
public:
    // The thread is the system's own, as the game's sound thread is.
    explicit WaveOutWorker(const std::string& wav) : wav_(wav), wake_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        thread_ = ::CreateThread(nullptr, 0, &WaveOutWorker::Start, this, 0, nullptr);
    }
    ~WaveOutWorker() {
        stop_ = true;
        ::SetEvent(wake_);
        ::WaitForSingleObject(thread_, INFINITE);
        ::CloseHandle(thread_);
        ::CloseHandle(wake_);
    }
    void Play() { ::SetEvent(wake_); }
    bool Opened() const { return opened_; }

private:
    static DWORD WINAPI Start(void* self) {
        static_cast<WaveOutWorker*>(self)->Run();
        return 0;
    }
    void Run() {
        // The PCM format and data of a plain RIFF WAVE file.
        const auto fmt = wav_.find("fmt ");
        const auto data = wav_.find("data");
        if (fmt == std::string::npos || data == std::string::npos) return;
        WAVEFORMATEX format{};
        std::copy_n(wav_.data() + fmt + 8, 16, reinterpret_cast<char*>(&format));
        const DWORD size = *reinterpret_cast<const DWORD*>(wav_.data() + data + 4);
        HWAVEOUT device = nullptr;
        if (::waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return;
        opened_ = true;
        WAVEHDR header{};
        header.lpData = const_cast<char*>(wav_.data() + data + 8);
        header.dwBufferLength = std::min<DWORD>(size, static_cast<DWORD>(wav_.size() - data - 8));
        ::waveOutPrepareHeader(device, &header, sizeof header);
        while (::WaitForSingleObject(wake_, INFINITE) == WAIT_OBJECT_0 && !stop_) {
            ::waveOutReset(device);
            ::waveOutWrite(device, &header, sizeof header);
        }
        ::waveOutReset(device);
        ::waveOutUnprepareHeader(device, &header, sizeof header);
        ::waveOutClose(device);
    }
    std::string wav_;
    HANDLE wake_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    HANDLE thread_ = nullptr;
};

void Measure(const char* name, int clicksPerSecond, int clicks, const std::function<bool()>& click) {
    std::vector<double> wall;
    int failed = 0;
    for (int i = 0; i < clicks; ++i) {
        const double t0 = Now();
        if (!click()) ++failed;
        const double t1 = Now();
        wall.push_back((t1 - t0) * 1e6);
        ::Sleep(1000 / clicksPerSecond);
    }
    std::printf("| %-22s | %3d/s | %9.0f | %9.0f | %9.0f | %s\n", name, clicksPerSecond, Percentile(wall, 0.5),
                Percentile(wall, 0.99), Percentile(wall, 1.0), failed ? "played no sound" : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sound_bench WAV-FILE [CLICKS]\n");
        return 2;
    }
    const int clicks = argc > 2 ? std::atoi(argv[2]) : 200;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string wav{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (wav.size() < 44) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::wstring path(MAX_PATH, L'\0');
    path.resize(::MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, path.data(), MAX_PATH) - 1);

    std::printf("UI thread's cost of one click, wall clock, microseconds (%d clicks a row)\n", clicks);
    std::printf("| %-22s | speed | median    | p99       | worst     |\n", "way");
    std::printf("|%s|-------|-----------|-----------|-----------|\n", std::string(24, '-').c_str());
    for (const int speed : {20, 100}) {
        Measure("PlaySound from file", speed, clicks, [&] {
            return ::PlaySoundW(path.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT) != FALSE;
        });
        Measure("PlaySound from memory", speed, clicks, [&] {
            return ::PlaySoundW(reinterpret_cast<LPCWSTR>(wav.data()), nullptr,
                                SND_ASYNC | SND_MEMORY | SND_NODEFAULT) != FALSE;
        });
        ::PlaySoundW(nullptr, nullptr, 0);
        WaveOutWorker worker(wav);
        ::Sleep(200);
        Measure("waveOut worker (wake)", speed, clicks, [&] {
            worker.Play();
            return worker.Opened();
        });
    }
    return 0;
}
