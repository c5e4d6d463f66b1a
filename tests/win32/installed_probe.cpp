// What Windows itself reads from an installed copy of the game, for the
// installer's tests: the version resource of an exe, and where a shortcut
// points. Prints one key=value line for each, in UTF-8.
//
//   installed_probe version <exe>
//   installed_probe shortcut <lnk>
#include "text/utf.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The text is printed as a C string, so it ends at the first NUL; callers pass terminated wide
// strings.
void Print(const char* key, std::wstring_view value) {
    std::printf("%s=%s\n", key, text::Utf8FromWide(value).c_str());
}

int PrintVersion(const wchar_t* exe) {
    DWORD unused = 0;
    // Zero is how this call reports failure, an exe without a version resource included, so the
    // block below is never empty.
    const DWORD size = GetFileVersionInfoSizeW(exe, &unused);
    if (size == 0) {
        std::fprintf(stderr, "no version resource (error %lu)\n", GetLastError());
        return 1;
    }
    // VerQueryValueW hands out pointers into this block, so it must outlive them, and none of them
    // is freed.
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoW(exe, 0, size, info.data())) return 1;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The length of the root block is in bytes; checking it keeps the reads below inside the
    // resource.
    if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || length < sizeof *fixed) {
        std::fprintf(stderr, "no fixed version\n");
        return 1;
    }
    // Each DWORD packs two parts of 16 bits, the high one first: 0x00010002 and 0x00030004 print
    // as 1.2.3.4.
    std::printf("FixedFileVersion=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    std::printf("FixedProductVersion=%u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS),
                LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                LOWORD(fixed->dwProductVersionLS));

    // The strings of the first language the resource lists, as Explorer shows them.
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof *translations) {
        std::fprintf(stderr, "no translation listed\n");
        return 1;
    }
    // The same eight hex digits name the string table below: language 0x0409 with code page 0x04B0
    // gives 040904b0.
    std::printf("Translation=%04x%04x\n", translations->language, translations->codePage);
    for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                               L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        // The longest path, the one ending in OriginalFilename, takes 41 characters and the
        // terminator, well within 128.
        wchar_t path[128];
        swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language, translations->codePage, key);
        wchar_t* value = nullptr;
        // A string the resource lacks prints no line and leaves the exit status at 0.
        if (VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &length) && value != nullptr)
            Print(text::Utf8FromWide(key).c_str(), value);
    }
    return 0;
}

int PrintShortcut(const wchar_t* lnk) {
    if (FAILED(CoInitialize(nullptr))) return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    int status = 1;
    // The chain stops at the first failure and the pointers not reached stay null, which the
    // cleanup below relies on.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(lnk, STGM_READ))) {
        wchar_t text[4 * MAX_PATH];
        int index = 0;
        // SLGP_RAWPATH gives the target as stored, with environment variables unexpanded. The
        // buffer is shared, so each text is printed before the next call overwrites it.
        if (SUCCEEDED(link->GetPath(text, 4 * MAX_PATH, nullptr, SLGP_RAWPATH))) Print("Target", text);
        if (SUCCEEDED(link->GetWorkingDirectory(text, 4 * MAX_PATH))) Print("WorkingDirectory", text);
        if (SUCCEEDED(link->GetArguments(text, 4 * MAX_PATH))) Print("Arguments", text);
        if (SUCCEEDED(link->GetDescription(text, 4 * MAX_PATH))) Print("Description", text);
        if (SUCCEEDED(link->GetIconLocation(text, 4 * MAX_PATH, &index))) {
            Print("Icon", text);
            std::printf("IconIndex=%d\n", index);
        }
        // Loading the link decides the status; a single property that cannot be read just has no
        // line.
        status = 0;
    } else {
        std::fprintf(stderr, "cannot read the shortcut\n");
    }
    // Both interfaces hold a reference of their own, and both must go before COM is shut down.
    if (file != nullptr) file->Release();
    if (link != nullptr) link->Release();
    CoUninitialize();
    return status;
}

}  // namespace

int main() {
    int count = 0;
    // The wide command line keeps file names that the ANSI arguments of main could not hold. The
    // program's own name counts, hence three.
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count != 3) {
        std::fprintf(stderr, "usage: installed_probe version <exe> | shortcut <lnk>\n");
        return 2;
    }
    const std::wstring what = args[1];
    if (what == L"version") return PrintVersion(args[2]);
    if (what == L"shortcut") return PrintShortcut(args[2]);
    std::fprintf(stderr, "usage: installed_probe version <exe> | shortcut <lnk>\n");
    return 2;
}
