#pragma once
// The Windows meaning of the few POSIX calls that the Qt-free core's tests
// make, so that the same test sources build for both. Included ahead of every
// test source in the Windows build only.
#ifdef _WIN32
// <windows.h> stays out: its macros (FormatMessage, ERROR) would rename the
// program's own names in every test.
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

// Replaces the pattern's trailing "XXXXXX" and makes that folder, as POSIX does.
inline char* mkdtemp(char* pattern) {
    const std::size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) return nullptr;
    static std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const unsigned value = random() % 1000000u;
        std::snprintf(pattern + length - 6, 7, "%06u", value);
        std::error_code error;
        if (std::filesystem::create_directory(std::filesystem::path(pattern), error)) return pattern;
        if (error) return nullptr;
    }
    return nullptr;
}

// A std::filesystem::path hands out wide characters on Windows.
inline int chmod(const wchar_t* path, int mode) { return ::_wchmod(path, mode); }
#endif
