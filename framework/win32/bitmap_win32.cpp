// BMP pixels through the system's own reader: LoadImageW makes a DIB section
// of the file, and GetDIBits hands its pixels over as a 32-bit top-down picture.
#include "framework/graphics.h"

#include "framework/win32/native.h"

namespace fw::detail {

bool DecodeBmp(const std::string& fileName, TPicture& picture) {
    const std::wstring path = win32::Wide(fileName);
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr) return false;
    BITMAP shape{};
    bool ok = GetObjectW(bitmap, sizeof shape, &shape) != 0 && shape.bmWidth > 0 && shape.bmHeight > 0;
    if (ok) {
        picture.Width = shape.bmWidth;
        picture.Height = shape.bmHeight;
        picture.Pixels.assign(static_cast<std::size_t>(picture.Width) * picture.Height, 0);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = picture.Width;
        info.bmiHeader.biHeight = -picture.Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(picture.Height), picture.Pixels.data(), &info,
                       DIB_RGB_COLORS) == picture.Height;
        ReleaseDC(nullptr, screen);
        // Drawing knows no alpha: the fourth byte is set whatever the file held.
        for (std::uint32_t& pixel : picture.Pixels) pixel |= 0xFF000000u;
    }
    DeleteObject(bitmap);
    if (!ok) picture = TPicture();
    return ok;
}

}  // namespace fw::detail
