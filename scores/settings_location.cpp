#include "scores/settings_location.h"

#include "ini/error.h"
#include "ini/file_io.h"
#include "text/utf.h"

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#endif

#include <cstdlib>
#ifndef _WIN32
#include <filesystem>
#include <system_error>
#endif

namespace scores {

namespace {

// Makes the folders above |file|. On Windows through the system's own calls:
// std::filesystem there brings the C++ runtime's locale machinery into the
// exe, several hundred kilobytes for one folder.
bool MakeFoldersAbove(const std::string& file) {
#ifdef _WIN32
    const auto cut = file.find_last_of("\\/");
    if (cut == std::string::npos) return true;
    const std::wstring wide = text::WideFromUtf8(file.substr(0, cut));
    // Each folder on the way down is made where it is missing. A part that
    // cannot be made (a drive, a server's share) is passed over: what counts
    // is whether the last one stands at the end.
    for (std::size_t at = wide.find_first_of(L"\\/"); ; at = wide.find_first_of(L"\\/", at + 1)) {
        const std::wstring part = wide.substr(0, at);
        if (!part.empty()) ::CreateDirectoryW(part.c_str(), nullptr);
        if (at == std::wstring::npos) break;
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    return !error;
#endif
}

// The same questions the INI engine asks before it writes, so that the choice
// and the later write agree on what may be written.
bool CanPut(const std::string& path, bool exists) {
    try {
        ini::fileio::CheckCanPut(path, exists);
        return true;
    } catch (const ini::Error&) {
        return false;
    }
}

FileState StateOf(const std::string& path) {
    // Nothing is read: only whether something stands at the path.
    if (ini::fileio::ReadFile(path, 0).state == ini::fileio::LoadedFile::State::Missing) return FileState::Missing;
    return CanPut(path, true) ? FileState::Writable : FileState::ReadOnly;
}

// Makes the player's file once: its folder, and the copy of the file beside
// the program, read under its lock as every use of it is. The copy is put in
// place only while the player's file is still missing, so two copies of the
// game starting at once never overwrite a table.
bool MakePlayersFile(const std::string& besideProgram, const std::string& players) {
    if (!MakeFoldersAbove(players)) return false;
    try {
        const auto beside = ini::fileio::LockAndRead(besideProgram);
        if (beside.state != ini::fileio::LoadedFile::State::Read) return CanPut(players, false);
        ini::fileio::PutFile(players, false, beside.bytes);
        return true;
    } catch (const ini::Error&) {
        return false;
    }
}

#ifdef _WIN32
// The shell and COM are loaded here, when the per-user folder is asked for,
// not with the program: linked in, their libraries (and all that they load)
// would sit in every player's memory from the start, for a folder most
// players never need.
std::string LocalAppData() {
    using GetKnownFolderPath = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
    using FreeTaskMemory = void(WINAPI*)(LPVOID);
    HMODULE shell = ::LoadLibraryW(L"shell32.dll");
    HMODULE com = ::LoadLibraryW(L"ole32.dll");
    const auto getPath = shell != nullptr ? reinterpret_cast<GetKnownFolderPath>(reinterpret_cast<void*>(
                                                ::GetProcAddress(shell, "SHGetKnownFolderPath")))
                                          : nullptr;
    const auto freeMemory = com != nullptr ? reinterpret_cast<FreeTaskMemory>(reinterpret_cast<void*>(
                                                 ::GetProcAddress(com, "CoTaskMemFree")))
                                           : nullptr;
    std::string utf8;
    PWSTR wide = nullptr;
    if (getPath != nullptr && freeMemory != nullptr &&
        SUCCEEDED(getPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &wide))) {
        utf8 = text::Utf8FromWide(wide);
        freeMemory(wide);
    }
    return utf8;
}
#endif

}  // namespace

SettingsHome ChooseSettingsHome(bool folderWritable, FileState besideFile) {
    if (folderWritable || besideFile == FileState::Writable) return SettingsHome::BesideProgram;
    return SettingsHome::PlayersFolder;
}

#ifdef _WIN32
std::string PlayersSettingsPath() {
    const std::string folder = LocalAppData();
    if (folder.empty()) return {};
    return folder + "\\pomuriko\\pomuriko.ini";
}
#else
std::string PlayersSettingsPath() {
    // The base directory specification: a relative value is to be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/pomuriko/pomuriko.ini";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    return std::string(home) + "/.local/share/pomuriko/pomuriko.ini";
}
#endif

std::string SettingsFileToUse(const std::string& besideProgram, const std::function<std::string()>& playersFile) {
    const FileState beside = StateOf(besideProgram);
    const bool folderWritable = beside == FileState::Missing ? CanPut(besideProgram, false)
                                                             : CanPut(besideProgram + ".probe", false);
    if (ChooseSettingsHome(folderWritable, beside) == SettingsHome::BesideProgram) return besideProgram;
    const std::string players = playersFile();
    if (players.empty()) return besideProgram;
    if (StateOf(players) != FileState::Missing) return players;
    return MakePlayersFile(besideProgram, players) ? players : besideProgram;
}

}  // namespace scores
