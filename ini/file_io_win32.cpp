// The INI engine's file operations on the Win32 API, with wide-character
// paths throughout so that a folder named in any script works.
#include "ini/file_io.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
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

// A named mutex rather than a lock on the file: Windows does not let a file
// that anyone holds open be replaced, not even by the holder, so a lock held
// through a handle on the settings file would stop its own atomic replace. The
// mutex needs no file, so it works for a missing file and in a read-only
// folder, and Windows releases it when its holder dies. Its name comes from
// the file's full path in upper case, as Windows compares paths; two names of
// one file through a link are not seen as one.
struct FileLock::Handle {
    ::HANDLE mutex;
};

namespace {

std::wstring MutexName(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) {
            full = path;
            break;
        }
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    // FNV-1a over the path: a mutex name may not hold a backslash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : full) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\pomuriko-ini-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

FileLock::FileLock(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
FileLock::FileLock(FileLock&&) noexcept = default;
FileLock& FileLock::operator=(FileLock&&) noexcept = default;

FileLock::~FileLock() {
    if (!handle_) return;
    ::ReleaseMutex(handle_->mutex);
    ::CloseHandle(handle_->mutex);
}

std::optional<FileLock> FileLock::Acquire(const std::string& path, std::chrono::milliseconds wait) {
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, MutexName(WidePath(path)).c_str());
    if (mutex == nullptr) return std::nullopt;
    const DWORD waited = ::WaitForSingleObject(mutex, static_cast<DWORD>(std::max<std::int64_t>(wait.count(), 0)));
    // WAIT_ABANDONED: the last holder died holding it; the file itself is
    // whole, since every change reaches it by one atomic replace.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return std::nullopt;
    }
    return FileLock(std::make_unique<Handle>(Handle{mutex}));
}

}  // namespace fw::file_io
