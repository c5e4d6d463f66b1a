#pragma once
// The few file operations the INI engine needs, behind one small interface so
// that each platform makes them with its own calls. Paths are UTF-8.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fw::file_io {

// The file's bytes. A missing file (or folder) reads as an empty one; a file
// that exists but cannot be read, or anything at the path that is not a
// regular file (a folder, a pipe, a device), gives nothing.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Puts |bytes| in the file's place through a temporary file beside it, made
// durable before it replaces the old one, so that a crash leaves either the
// old file or the new one. A read-only file is refused. False when the file
// could not be replaced; then the old file and the folder are as they were.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes);

// Overwrites an existing file with |bytes| where it stands and makes them
// durable. Less safe than the replace, for when no temporary file can be made
// beside it. False when it cannot be done.
bool WriteInPlace(const std::string& path, std::string_view bytes);

// An exclusive lock between the processes that use the file at |path|, held
// until the object goes. The file need not exist, so the first write of a new
// file is covered too. Waits at most |wait| for another holder; nothing when
// the lock could not be had in time. A holder that dies lets go at once. The
// lock belongs to the thread that took it, which also lets it go.
class FileLock {
public:
    static std::optional<FileLock> Acquire(const std::string& path, std::chrono::milliseconds wait);
    FileLock(FileLock&&) noexcept;
    FileLock& operator=(FileLock&&) noexcept;
    ~FileLock();

private:
    struct Handle;
    explicit FileLock(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

}  // namespace fw::file_io
