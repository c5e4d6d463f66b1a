#pragma once
// A private PulseAudio daemon with one null sink, for the tests and the
// benchmarks: what a program plays into the sink can be recorded from its
// monitor, on any machine, with or without a sound card. Nothing of the
// machine's own sound set-up is touched: the daemon keeps its files in a
// temporary folder and listens on a socket of its own.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace sound_fixture {

class SoundServer {
public:
    static constexpr const char* kSink = "pomuriko_sink";

    // Starts the daemon and waits until it takes connections.
    explicit SoundServer(const std::filesystem::path& dir) : dir_(dir) {
        std::filesystem::create_directories(dir_ / "runtime");
        socket_ = SocketIn(dir_);
        std::vector<std::string> env{"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
                                     "PULSE_RUNTIME_PATH=" + (dir_ / "runtime").string(),
                                     "HOME=" + dir_.string(), "PATH=/usr/bin:/bin"};
        std::vector<std::string> args{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                      "--use-pid-file=no", "--log-target=file:" + (dir_ / "daemon.log").string(),
                                      "-L", std::string("module-null-sink norewinds=1 sink_name=") + kSink,
                                      "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_};
        pid_ = Spawn(args, env);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Answers()) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the sound server did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~SoundServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // The value of PULSE_SERVER that leads a client to this daemon, or to
    // the one that will be started in |dir|.
    std::string Address() const { return "unix:" + socket_; }
    static std::string AddressIn(const std::filesystem::path& dir) { return "unix:" + SocketIn(dir); }
    std::string Monitor() const { return std::string(kSink) + ".monitor"; }

    // Starts a helper with its output in `out` (or nowhere), ended by the
    // kernel when the test ends, however it ends: a helper left behind would
    // hold the test's output open and keep its runner waiting.
    static pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const char* out = nullptr) {
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const std::string program = "/usr/bin/" + args[0];
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            const int in = ::open("/dev/null", O_RDONLY);
            const int to = out ? ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644) : ::open("/dev/null", O_WRONLY);
            const int errors = ::open("/dev/null", O_WRONLY);
            if (in < 0 || to < 0 || errors < 0) _exit(127);
            dup2(in, 0);
            dup2(to, 1);
            dup2(errors, 2);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        return pid;
    }

private:
    static std::string SocketIn(const std::filesystem::path& dir) { return (dir / "native").string(); }

    bool Answers() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket_.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }

    std::filesystem::path dir_;
    std::string socket_;
    pid_t pid_ = -1;
};

// Records the daemon's sink as raw 16-bit stereo at 44.1 kHz, the sink's own
// format, so that what was played arrives sample for sample.
class Recording {
public:
    Recording(const SoundServer& server, const std::filesystem::path& file) : file_(file) {
        std::filesystem::remove(file_);  // an earlier recording must not pass for this one
        pid_ = SoundServer::Spawn({"parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                   "--latency-msec=5", "--device=" + server.Monitor()},
                                  {"PULSE_SERVER=" + server.Address(), "HOME=" + file.parent_path().string(),
                                   "PATH=/usr/bin:/bin"},
                                  file_.c_str());
        // Recording has begun once the first silence arrives.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::error_code error;
        for (;;) {
            const auto size = std::filesystem::file_size(file_, error);
            if (!error && size >= 4096) break;
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the recorder did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Recording() { Stop(); }

    // Waits until a frame whose left sample is |left| has been recorded, for
    // at most |limit|; false when it never came.
    bool WaitForFrame(std::int16_t left, std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (std::FILE* f = std::fopen(file_.c_str(), "rb")) {
                std::int16_t lr[2];
                bool seen = false;
                while (!seen && std::fread(lr, sizeof lr, 1, f) == 1) seen = lr[0] == left;
                std::fclose(f);
                if (seen) return true;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Ends the recording; gives the left and right samples of each frame.
    std::vector<std::pair<std::int16_t, std::int16_t>> Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        std::vector<std::pair<std::int16_t, std::int16_t>> frames;
        std::FILE* f = std::fopen(file_.c_str(), "rb");
        if (!f) return frames;
        std::int16_t lr[2];
        while (std::fread(lr, sizeof lr, 1, f) == 1) frames.emplace_back(lr[0], lr[1]);
        std::fclose(f);
        return frames;
    }

private:
    std::filesystem::path file_;
    pid_t pid_ = -1;
};

}  // namespace sound_fixture
