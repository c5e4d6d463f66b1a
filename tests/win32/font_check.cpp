// Checks that the Wine prefix maps the game's Japanese fonts to a font that
// holds Japanese glyphs: each name the game asks for must give a face whose
// glyphs cover "ぽむりこ". Draws the text with each into font_check.bmp in the
// working folder, for a person to look at.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* wide) {
    char bytes[256] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes, sizeof bytes, nullptr, nullptr);
    return bytes;
}

const wchar_t kText[] = L"ぽむりこ 再ゲーム";

bool SaveBitmap(HDC dc, HBITMAP bitmap, int width, int height, const wchar_t* path) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    const DWORD stride = ((width * 3) + 3) & ~3u;
    std::vector<char> pixels(stride * height);
    if (!::GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS)) return false;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = _wfopen(path, L"wb");
    if (!out) return false;
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    std::fwrite(pixels.data(), pixels.size(), 1, out);
    return std::fclose(out) == 0;
}

}  // namespace

int main() {
    const wchar_t* names[] = {L"ＭＳ Ｐゴシック", L"MS PGothic", L"MS UI Gothic"};
    const int width = 320;
    const int rowHeight = 28;
    const int height = rowHeight * 3;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

    // The font file behind a name, told by its size: the names must lead to
    // IPA P Gothic itself, not to whatever fallback happens to have the glyphs.
    auto fileSize = [dc](const wchar_t* name) {
        HFONT font = ::CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, name);
        HGDIOBJ old = ::SelectObject(dc, font);
        const DWORD size = ::GetFontData(dc, 0, 0, nullptr, 0);
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        return size;
    };
    const DWORD ipaSize = fileSize(L"IPAPGothic");

    int failures = ipaSize == GDI_ERROR ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        const bool isIpa = fileSize(names[i]) == ipaSize;
        HFONT font = ::CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, names[i]);
        HGDIOBJ old = ::SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        ::GetTextFaceW(dc, LF_FACESIZE, face);
        const int length = static_cast<int>(wcslen(kText));
        std::vector<WORD> glyphs(length);
        ::GetGlyphIndicesW(dc, kText, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
        int missing = 0;
        for (int k = 0; k < length; ++k) {
            if (kText[k] != L' ' && glyphs[k] == 0xFFFF) ++missing;
        }
        ::TextOutW(dc, 4, i * rowHeight + 4, kText, length);
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        std::printf("%s -> %s (%s): %d of %d characters without a glyph\n", Utf8(names[i]).c_str(),
                    Utf8(face).c_str(), isIpa ? "IPA P Gothic" : "another font", missing, length - 1);
        if (missing > 0 || !isIpa) ++failures;
    }
    const bool saved = SaveBitmap(dc, bitmap, width, height, L"font_check.bmp");
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
    if (!saved) std::printf("font_check.bmp could not be written\n");
    return failures == 0 && saved ? 0 : 1;
}
