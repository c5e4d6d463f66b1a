// The file layer on Linux: flock() on the settings file, rename() over it
// for a whole replace, and a write in place only where the folder is closed
// or the file has more than one name.
#include "ini/file_io.h"

#include "ini/error.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace ini::fileio {

struct Platform {
    static void Hold(FileLock& lock, int fd) { lock.handle_ = fd; }
};

namespace {

// Long enough for any other copy to finish its write on a slow disk, short
// enough that a stuck copy shows as an error instead of a frozen window.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

// Reads a regular file to its end; anything else is not read at all, since
// a device or a pipe may never end.
bool ReadAll(int fd, std::string& bytes, std::size_t limit = SIZE_MAX) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    char buffer[8192];
    while (bytes.size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Non-blocking, so that a named pipe in the file's place cannot hold the game up.
int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool WriteAll(int fd, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

// A settings file that is a link to another place stays a link: the file it
// points to is the one written.
std::string Target(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    std::string target = std::filesystem::weakly_canonical(path, error).string();
    if (error) RaiseWriteError(path);
    return target;
}

std::string FolderOf(const std::string& target) {
    std::string folder = std::filesystem::path(target).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Checked against the effective rights, so that a program that gave up its
// override of the permission bits is held to them.
bool MayWrite(const std::string& path, int mode) { return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0; }

// The read-only mark is checked by hand: a rename would replace a read-only
// file without asking, and root may write anything.
bool FileMayBeWritten(const std::string& target) {
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) != 0 &&
           MayWrite(target, W_OK);
}

bool ReadAllAt(int fd, std::string& bytes, off_t size) {
    bytes.assign(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes sure the disk holds room for |size| bytes of the file before any byte
// of it changes. The room is taken without moving the file's end where the
// file system allows, so that a reader meanwhile sees the old content whole.
bool Reserve(int fd, off_t size) {
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
    return ::posix_fallocate(fd, 0, size) == 0;
}

// Less safe than the replace, since a crash halfway leaves a mix of the old
// and the new content; used only where the folder takes no new file, or where
// the file has other names (hard links) that a replace would leave behind
// with the old content. No byte changes unless the whole new content has
// room, and a write that fails all the same puts the old bytes back.
void WriteInPlace(const std::string& path, const std::string& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) RaiseWriteError(path);
    const auto fail = [&] {
        ::close(fd);
        RaiseWriteError(path);
    };
    struct stat info {};
    std::string old;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ReadAllAt(fd, old, info.st_size)) fail();
    const auto size = static_cast<off_t>(bytes.size());
    if (size > info.st_size && !Reserve(fd, size)) {
        // A reservation that failed halfway may have moved the end.
        ::ftruncate(fd, info.st_size);
        fail();
    }
    if (!WriteAll(fd, bytes, 0) || ::ftruncate(fd, size) != 0 || ::fsync(fd) != 0) {
        // The old bytes had room before, so they have it again. A file-size
        // limit below the file's end stops both writes at the same byte, and
        // nothing beyond it was changed. (The program ignores SIGXFSZ, so that
        // the limit fails the write instead of killing the game halfway.)
        WriteAll(fd, old, 0);
        ::ftruncate(fd, info.st_size);
        ::fsync(fd);
        fail();
    }
    if (::close(fd) != 0) RaiseWriteError(path);
}

enum class Placed { Yes, FileThere, Failed };

// Puts the finished temporary file where no file is yet, and never over one
// that another copy created meanwhile.
Placed CreateFrom(const std::string& temp, const std::string& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return Placed::Yes;
    if (errno == EEXIST) return Placed::FileThere;
    if (errno != EINVAL && errno != ENOSYS) return Placed::Failed;
    // A file system without the no-replace rename: a hard link refuses alike.
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return Placed::Yes;
    }
    if (errno == EEXIST) return Placed::FileThere;
    // Nor hard links: the plain rename is all that is left.
    return ::rename(temp.c_str(), target.c_str()) == 0 ? Placed::Yes : Placed::Failed;
}

}  // namespace

void FileLock::Release() {
    if (handle_ == kNone) return;
    // Closing the descriptor lets the lock go.
    ::close(static_cast<int>(handle_));
    handle_ = kNone;
}

LoadedFile ReadFile(const std::string& path, std::size_t limit) {
    LoadedFile file;
    const int fd = OpenForReading(path);
    if (fd < 0) {
        file.state = errno == ENOENT ? LoadedFile::State::Missing : LoadedFile::State::Unreadable;
        return file;
    }
    file.state = ReadAll(fd, file.bytes, limit) ? LoadedFile::State::Read : LoadedFile::State::Unreadable;
    if (file.state == LoadedFile::State::Unreadable) file.bytes.clear();
    ::close(fd);
    return file;
}

LoadedFile LockAndRead(const std::string& path, const std::function<void()>& whileWaiting) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        LoadedFile file;
        const int fd = OpenForReading(path);
        if (fd < 0) {
            file.state = errno == ENOENT ? LoadedFile::State::Missing : LoadedFile::State::Unreadable;
            return file;
        }
        Platform::Hold(file.lock, fd);
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            file.state = LoadedFile::State::Unreadable;
            file.lock.Release();
            return file;
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                RaiseWriteError(path);
            }
            if (whileWaiting) whileWaiting();
            std::this_thread::sleep_for(kLockPoll);
        }
        // The copy that held the lock may have replaced the file meanwhile.
        struct stat current {};
        const bool stillThere = ::stat(path.c_str(), &current) == 0 && SameFile(locked, current);
        if (!stillThere) {
            if (std::chrono::steady_clock::now() >= deadline) RaiseWriteError(path);
            continue;
        }
        if (!ReadAll(fd, file.bytes)) {
            file.state = LoadedFile::State::Unreadable;
            file.bytes.clear();
            return file;
        }
        file.state = LoadedFile::State::Read;
        return file;
    }
}

void CheckCanPut(const std::string& path, bool exists) {
    const std::string target = Target(path);
    // A file that may be written takes its content one way or the other: by
    // a replace, or in place where the folder is closed. A new file needs the folder.
    if (exists ? !FileMayBeWritten(target) : !MayWrite(FolderOf(target), W_OK | X_OK)) RaiseWriteError(path);
}

PutOutcome PutFile(const std::string& path, bool exists, std::string_view bytes) {
    const std::string target = Target(path);
    struct stat old {};
    if (exists) {
        if (!FileMayBeWritten(target) || ::stat(target.c_str(), &old) != 0) RaiseWriteError(path);
        // A replace would make a new file under this one name only.
        if (old.st_nlink > 1) {
            WriteInPlace(path, target, bytes);
            return PutOutcome::Put;
        }
    }

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = target + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) {
            WriteInPlace(path, target, bytes);
            return PutOutcome::Put;
        }
        RaiseWriteError(path);
    }

    bool ok = WriteAll(fd, bytes, 0);
    if (ok && exists) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        // Only root can hand the file back to its owner; anyone else owns it already.
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    Placed placed = Placed::Failed;
    if (ok) {
        if (exists) placed = ::rename(temp.c_str(), target.c_str()) == 0 ? Placed::Yes : Placed::Failed;
        else placed = CreateFrom(temp, target);
    }
    if (placed != Placed::Yes) ::unlink(temp.c_str());
    if (placed == Placed::Failed) RaiseWriteError(path);
    if (placed == Placed::FileThere) return PutOutcome::FileAppeared;

    // Make the rename itself survive a power loss.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return PutOutcome::Put;
}

}  // namespace ini::fileio
