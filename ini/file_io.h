#pragma once
// The few things the INI engine asks of the file system, in one small layer
// so that each platform brings its own: read a file, hold an exclusive lock
// on it while a change is worked out, and put new content in place.
//
// The lock sits on the settings file itself, not on a lock file beside it: a
// lock file cannot be made in a folder the player may not write, yet a file
// there may still be read and locked. Putting new content in place replaces
// the file, so a copy that waited for the lock may hold it on a file that is
// no longer the one at the path; it then takes the lock again on the new one.
//
// A file that does not exist yet has nothing to lock. The change is then put
// in place only if the file is still missing at that moment; when another
// copy created it meanwhile, the caller runs its change again, now on the
// locked file. So an interrupted first use leaves no file at all, as before.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ini::fileio {

// An exclusive lock on one file, let go when this goes.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
    FileLock& operator=(FileLock&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = other.handle_;
            other.handle_ = kNone;
        }
        return *this;
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void Release();

private:
    friend struct Platform;
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;  // a descriptor here, a HANDLE on Windows
};

struct LoadedFile {
    enum class State { Missing, Read, Unreadable };
    State state = State::Missing;
    std::string bytes;
    FileLock lock;  // held only when the file was read
};

// The file's bytes without a lock: a missing file reads as Missing, one that
// exists but cannot be read (or is no regular file) as Unreadable. At most
// |limit| bytes are read: a reader that knows how much it can use need not
// take in a huge file whole.
LoadedFile ReadFile(const std::string& path, std::size_t limit = SIZE_MAX);

// Takes the exclusive lock on the file at |path|, makes sure that the locked
// file is the one at the path, and reads it. A lock that cannot be had within
// about two seconds raises the write error "<path> に書き込めません": another
// copy of the game holds it far longer than any write takes. |whileWaiting|,
// when given, runs every few milliseconds while another copy holds the lock,
// so that the game's window goes on painting; what it throws ends the wait.
LoadedFile LockAndRead(const std::string& path, const std::function<void()>& whileWaiting = {});

// Raises the write error unless new content could be put in place for the
// file at |path|, which |exists| or not. Nothing on disk changes.
void CheckCanPut(const std::string& path, bool exists);

enum class PutOutcome { Put, FileAppeared };

// Puts |bytes| in place as the file at |path|: through a temporary file that
// replaces it whole, or, only when the folder takes no new file but the file
// itself may be written, by writing the file in place; synced either way.
// When the file did not exist (|exists| false) and exists now, nothing is
// written and FileAppeared tells the caller to start over. A write that
// cannot be made raises the write error and leaves the file as it was.
PutOutcome PutFile(const std::string& path, bool exists, std::string_view bytes);

}  // namespace ini::fileio
