// The INI engine's file operations on the Win32 API, with wide-character
// paths throughout so that a folder named in any script works.
#include "ini/file_io.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>

namespace fw::file_io {
namespace {

std::wstring WidePath(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    return wide;
}

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE h) : h_(h) {}
    ~OwnedHandle() {
        if (valid()) ::CloseHandle(h_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        std::swap(h_, other.h_);
        return *this;
    }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    // Closes now and tells whether closing went right.
    bool Close() {
        const bool ok = ::CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

// Others may read, write and even replace the file while we hold it open,
// as they may on Linux; this handle only ever reads.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The file a link at |path| points to, so that a settings file that is a
// link stays a link and the file behind it is the one replaced.
std::wstring FinalTarget(const std::wstring& path) {
    OwnedHandle h(::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) return {};
    const DWORD n = ::GetFinalPathNameByHandleW(h.get(), nullptr, 0, FILE_NAME_NORMALIZED);
    if (n == 0) return {};
    std::wstring target(n, L'\0');
    const DWORD used = ::GetFinalPathNameByHandleW(h.get(), target.data(), n, FILE_NAME_NORMALIZED);
    if (used == 0 || used >= n) return {};
    target.resize(used);
    return target;
}

struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<FileIdentity> IdentityOf(const std::wstring& path) {
    OwnedHandle h(::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h.valid()) return std::nullopt;
    return IdentityOf(h.get());
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    OwnedHandle h(::CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::string();
        return std::nullopt;
    }
    // A pipe or a device ("CON", "NUL") may never end or may wait for input.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return std::nullopt;
    std::string bytes;
    char buffer[8192];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h.get(), buffer, sizeof buffer, &n, nullptr)) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    return bytes;
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes) {
    std::wstring target = WidePath(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // MoveFileEx would replace a read-only file without asking, so the mark is
    // honoured here; a folder in the file's place is never replaced.
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) return false;
    if (exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        target = FinalTarget(target);
        if (target.empty()) return false;
    }

    std::wstring temp;
    OwnedHandle out(INVALID_HANDLE_VALUE);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(attempt) + L".tmp";
        out = OwnedHandle(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (out.valid() || ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!out.valid()) return false;

    bool ok = WriteAll(out.get(), bytes);
    ok = ok && ::FlushFileBuffers(out.get());
    ok = out.Close() && ok;
    // MoveFileEx rather than ReplaceFile: it takes the first write, when there
    // is no file yet, in the same call, and it either replaces the file or
    // leaves both where they were. MOVEFILE_WRITE_THROUGH returns only once
    // the new name is on the disk.
    ok = ok && ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) ::DeleteFileW(temp.c_str());
    return ok;
}

bool WriteInPlace(const std::string& path, std::string_view bytes) {
    const std::wstring wide = WidePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        return false;
    }
    OwnedHandle h(::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid() || ::GetFileType(h.get()) != FILE_TYPE_DISK) return false;
    bool ok = WriteAll(h.get(), bytes) && ::SetEndOfFile(h.get()) && ::FlushFileBuffers(h.get());
    return h.Close() && ok;
}

struct FileLock::Handle {
    ::HANDLE file;
};

FileLock::FileLock(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
FileLock::FileLock(FileLock&&) noexcept = default;
FileLock& FileLock::operator=(FileLock&&) noexcept = default;

FileLock::~FileLock() {
    if (!handle_) return;
    OVERLAPPED at{};
    ::UnlockFileEx(handle_->file, 0, MAXDWORD, MAXDWORD, &at);
    ::CloseHandle(handle_->file);
}

std::optional<FileLock> FileLock::Acquire(const std::string& path, std::chrono::milliseconds wait) {
    const std::wstring wide = WidePath(path);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;
        FileLock lock(std::make_unique<Handle>(Handle{file}));
        // Polled rather than blocking, so that a holder that never lets go is
        // reported after |wait| instead of hanging the game.
        for (;;) {
            OVERLAPPED at{};
            if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at)) {
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The holder before us may have put a new file in place; that one is
        // the settings file now, and the lock must be on it.
        const auto locked = IdentityOf(file);
        if (locked && locked == IdentityOf(wide)) return lock;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    }
}

}  // namespace fw::file_io
