// The file layer on Windows, with wide-character paths throughout so that a
// folder named in any script works: a named mutex as the file's lock,
// MoveFileExW over the file for a whole replace, and a write in place only
// where the folder takes no new file or the file has more than one name.
#include "ini/file_io.h"
#include "ini/file_io_win32.h"

#include "ini/error.h"
#include "text/utf.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>

namespace ini::fileio {

struct Platform {
    static void Hold(FileLock& lock, HANDLE mutex) { lock.handle_ = reinterpret_cast<std::intptr_t>(mutex); }
};

namespace {

// Long enough for any other copy to finish its write on a slow disk, short
// enough that a stuck copy shows as an error instead of a frozen window.
constexpr DWORD kLockWaitMs = 2000;
constexpr DWORD kLockPollMs = 5;

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE h) : h_(h) {}
    ~OwnedHandle() {
        if (valid()) ::CloseHandle(h_);
    }
    OwnedHandle(OwnedHandle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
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

// Others may read, write and even replace the file while we read it, as they
// may on Linux; a handle that kept others from replacing it would stop the
// next copy's replace.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A number in decimal digits. std::to_wstring would bring the C library's
// whole wide printf engine into the exe for the temporary file's name.
std::wstring Decimal(unsigned long long value) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Reads a file on disk to its end; a pipe or a device ("CON", "NUL") is not
// read at all, since it may never end or may wait for input. A folder in the
// file's place cannot be opened this way and reads as unreadable.
LoadedFile::State ReadAll(const std::wstring& path, std::string& bytes, std::size_t limit = SIZE_MAX) {
    OwnedHandle h(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!h.valid()) return IsMissing(::GetLastError()) ? LoadedFile::State::Missing : LoadedFile::State::Unreadable;
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return LoadedFile::State::Unreadable;
    char buffer[8192];
    while (bytes.size() < limit) {
        DWORD n = 0;
        const auto wanted = static_cast<DWORD>(std::min(sizeof buffer, limit - bytes.size()));
        if (!::ReadFile(h.get(), buffer, wanted, &n, nullptr)) {
            bytes.clear();
            return LoadedFile::State::Unreadable;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    return LoadedFile::State::Read;
}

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

std::wstring Target(const std::string& path) {
    const std::wstring wide = text::WideFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return wide;
    std::wstring target = FinalTarget(wide);
    if (target.empty()) RaiseWriteError(path);
    return target;
}

// MoveFileExW would replace a read-only file without asking, so the mark is
// checked by hand; a folder in the file's place is never replaced.
bool FileMayBeWritten(const std::wstring& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        return false;
    }
    // Opening for writing asks the rest: the file's rights, and no other
    // program holding it open against writers.
    OwnedHandle h(::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    return h.valid() && ::GetFileType(h.get()) == FILE_TYPE_DISK;
}

// A new file beside |target|, named so that no other copy's can be the same;
// INVALID_HANDLE_VALUE with the reason in GetLastError when none can be made.
OwnedHandle CreateTemp(const std::wstring& target, DWORD flags, std::wstring& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + L"." + Decimal(::GetCurrentProcessId()) + L"." + Decimal(attempt) + L".tmp";
        OwnedHandle out(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr));
        if (out.valid() || ::GetLastError() != ERROR_FILE_EXISTS) return out;
    }
    return OwnedHandle(INVALID_HANDLE_VALUE);
}

// Windows keeps no right to make files in a folder apart from the folder's
// access list, which Wine does not apply either; making a file there is the
// one question that has the true answer. The file goes when it is closed.
bool FolderTakesNewFile(const std::wstring& target) {
    std::wstring probe;
    return CreateTemp(target, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, probe).valid();
}

// Sets the file's end at |size| and gives whether that went right.
bool EndAt(HANDLE h, std::int64_t size) {
    LARGE_INTEGER at{};
    at.QuadPart = size;
    return ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
}

bool WriteFrom(HANDLE h, std::int64_t offset, std::string_view bytes) {
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    return ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && WriteAll(h, bytes);
}

// Less safe than the replace, since a crash halfway leaves a mix of the old
// and the new content; used only where the folder takes no new file, or where
// the file has other names (hard links) that a replace would leave behind
// with the old content. The file is first made long enough for the new
// content, so that a full disk shows before any byte changes; a write that
// fails all the same puts the old bytes back.
void WriteInPlaceTo(const std::string& path, const std::wstring& target, std::string_view bytes) {
    if (!FileMayBeWritten(target)) RaiseWriteError(path);
    OwnedHandle h(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid() || ::GetFileType(h.get()) != FILE_TYPE_DISK) RaiseWriteError(path);
    std::string old;
    if (ReadAll(target, old) != LoadedFile::State::Read) RaiseWriteError(path);
    const auto oldSize = static_cast<std::int64_t>(old.size());
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size > oldSize && !EndAt(h.get(), size)) {
        EndAt(h.get(), oldSize);
        RaiseWriteError(path);
    }
    if (!WriteFrom(h.get(), 0, bytes) || !EndAt(h.get(), size) || !::FlushFileBuffers(h.get())) {
        // The old bytes had room before, so they have it again.
        WriteFrom(h.get(), 0, old);
        EndAt(h.get(), oldSize);
        ::FlushFileBuffers(h.get());
        RaiseWriteError(path);
    }
    if (!h.Close()) RaiseWriteError(path);
}

// More than one name through hard links.
bool HasOtherNames(const std::wstring& target) {
    OwnedHandle h(::CreateFileW(target.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    return h.valid() && ::GetFileInformationByHandle(h.get(), &info) && info.nNumberOfLinks > 1;
}

// The lock is a named mutex, not a lock on the file: Windows does not let a
// file that anyone holds open be replaced, not even by the holder, so a lock
// held through a handle on the settings file would stop its own replace. The
// mutex needs no file, so it works in a folder the player may not write, and
// Windows lets it go when its holder dies. Its name comes from the file's
// full path in upper case, as Windows compares paths; two names of one file
// through a link are not seen as one.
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
    if (!full.empty()) ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    // FNV-1a over the path: a mutex name may not hold a backslash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : full) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    // Sixteen hex digits, written by hand: the C library's formatting would
    // bring its whole printf engine into the exe for this one name.
    std::wstring name = L"Local\\pomuriko-ini-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[hash >> shift & 0xF];
    return name;
}

}  // namespace

void FileLock::Release() {
    if (handle_ == kNone) return;
    // A mutex belongs to the thread that took it, so the lock must go on that
    // thread; the game takes and lets go of it on its one UI thread.
    const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
    handle_ = kNone;
}

LoadedFile ReadFile(const std::string& path, std::size_t limit) {
    LoadedFile file;
    file.state = ReadAll(text::WideFromUtf8(path), file.bytes, limit);
    return file;
}

// Waits for the mutex up to kLockWaitMs, running |whileWaiting| between looks.
DWORD WaitForLock(HANDLE mutex, const std::function<void()>& whileWaiting) {
    if (!whileWaiting) return ::WaitForSingleObject(mutex, kLockWaitMs);
    const ULONGLONG deadline = ::GetTickCount64() + kLockWaitMs;
    for (;;) {
        const DWORD waited = ::WaitForSingleObject(mutex, kLockPollMs);
        if (waited != WAIT_TIMEOUT || ::GetTickCount64() >= deadline) return waited;
        try {
            whileWaiting();
        } catch (...) {
            ::CloseHandle(mutex);
            throw;
        }
    }
}

LoadedFile LockAndRead(const std::string& path, const std::function<void()>& whileWaiting) {
    const std::wstring wide = text::WideFromUtf8(path);
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, MutexName(wide).c_str());
    if (mutex == nullptr) RaiseWriteError(path);
    const DWORD waited = WaitForLock(mutex, whileWaiting);
    // WAIT_ABANDONED: the last holder died holding it. The file is whole all
    // the same unless it died halfway through a write in place, which no lock
    // could undo.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        RaiseWriteError(path);
    }
    LoadedFile file;
    Platform::Hold(file.lock, mutex);
    // The path names the lock, so whatever file is at the path now is the
    // locked one, even when the copy before us replaced it.
    file.state = ReadAll(wide, file.bytes);
    // As on every platform, a file that was not read leaves nothing locked.
    if (file.state != LoadedFile::State::Read) file.lock.Release();
    return file;
}

void CheckCanPut(const std::string& path, bool exists) {
    const std::wstring target = Target(path);
    // A file that may be written takes its content one way or the other: by
    // a replace, or in place where the folder is closed. A new file needs the folder.
    if (exists ? !FileMayBeWritten(target) : !FolderTakesNewFile(target)) RaiseWriteError(path);
}

PutOutcome PutFile(const std::string& path, bool exists, std::string_view bytes) {
    const std::wstring target = Target(path);
    if (exists && !FileMayBeWritten(target)) RaiseWriteError(path);
    // A replace would make a new file under this one name only.
    if (exists && HasOtherNames(target)) {
        WriteInPlaceTo(path, target, bytes);
        return PutOutcome::Put;
    }

    std::wstring temp;
    OwnedHandle out = CreateTemp(target, FILE_ATTRIBUTE_NORMAL, temp);
    if (!out.valid()) {
        if (exists && ::GetLastError() == ERROR_ACCESS_DENIED) {
            WriteInPlaceTo(path, target, bytes);
            return PutOutcome::Put;
        }
        RaiseWriteError(path);
    }

    bool ok = WriteAll(out.get(), bytes);
    ok = ok && ::FlushFileBuffers(out.get());
    ok = out.Close() && ok;
    // MoveFileExW rather than ReplaceFileW: it either replaces the file or
    // leaves both where they were, and without MOVEFILE_REPLACE_EXISTING it
    // refuses to go over a file that another copy created meanwhile.
    // MOVEFILE_WRITE_THROUGH returns only once the new name is on the disk.
    bool appeared = false;
    if (ok) {
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (exists ? MOVEFILE_REPLACE_EXISTING : 0);
        ok = ::MoveFileExW(temp.c_str(), target.c_str(), flags) != 0;
        const DWORD error = ::GetLastError();
        appeared = !ok && !exists && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS);
    }
    if (!ok) ::DeleteFileW(temp.c_str());
    if (appeared) return PutOutcome::FileAppeared;
    if (!ok) RaiseWriteError(path);
    return PutOutcome::Put;
}

namespace win32 {

void WriteInPlace(const std::string& path, std::string_view bytes) { WriteInPlaceTo(path, Target(path), bytes); }

}  // namespace win32

}  // namespace ini::fileio
