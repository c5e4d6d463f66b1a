// Any bytes as a sprite file. Loading either gives a picture that the drawing
// code can use or fails with one of the two bitmap errors; whatever the
// header claims, nothing far larger than a legal picture is allocated
// (scripts/fuzz.sh runs with a malloc limit for that).
#include "ini/error.h"
#include "canvas/bmp.h"
#include "canvas/graphics.h"
#include "fuzz/fuzz_support.h"
#include "scene/scene.h"

#include <cstdint>
#include <string>

using fuzzsupport::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Not named .bmp: the loader must read a BMP whatever the name says.
    const std::string& path = fuzzsupport::WriteInput("sprite.png", data, size);
    // A bitmap that holds a picture already keeps it when a load fails.
    canvas::TBitmap sprite;
    sprite.SetSize(3, 2);
    try {
        sprite.LoadFromFile(path);
    } catch (const ini::Error& error) {
        Expect(std::string(error.what()) == "ビットマップイメージが不正です", "a readable file gave another error");
        Expect(sprite.Width() == 3 && sprite.Height() == 2, "a failed load changed the picture");
        return 0;
    }
    Expect(!sprite.Empty(), "a load that succeeded gave no picture");
    Expect(sprite.Picture().Pixels.size() == std::size_t(sprite.Width()) * std::size_t(sprite.Height()),
           "a picture whose pixels do not fill its size");
    Expect(std::int64_t{sprite.Width()} * sprite.Height() <= canvas::kMaxBitmapPixels, "a picture above the size limit");

    // What the scene does with a sprite: its key colour and a transparent
    // draw onto a small scene, cut at the scene's edge. Only for pictures of
    // a sprite's size: on the largest ones the pixel loops would take
    // seconds an input and starve the search.
    if (std::int64_t{sprite.Width()} * sprite.Height() > 256 * 256) return 0;
    canvas::TBitmap scene;
    scene.SetSize(32, 24);
    scene::DrawTransparent(scene.Canvas(), sprite, sprite.Canvas().Pixel(0, 0), -3, 5);
    return 0;
}
