// Bitmap headers that claim pictures far larger than any sprite: the load
// fails with the invalid-bitmap error before anything of that size is
// allocated. Every allocation during the load is watched; a legal picture
// of a few megabytes shows that the watch sees the picture's memory.
#include "ini/error.h"
#include "canvas/graphics.h"
#include "tests/fault/fault_files.h"
#include "tests/support/bmp_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POMURIKO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define POMURIKO_ASAN 1
#endif

namespace {

std::atomic<std::size_t> largestAllocation{0};

void NoteAllocation(std::size_t size) {
    std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

}  // namespace

#ifdef POMURIKO_ASAN
// Under AddressSanitizer every allocation passes its hook; one it cannot
// serve at all ends the test with a report, which fails it too. (GCC ships
// the sanitizers without their headers, hence the declaration here.)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, std::size_t size) { NoteAllocation(size); }
void OnFree(const volatile void*) {}
const bool hooked = (__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree), true);
}  // namespace
#else
// Elsewhere the C library's allocator is wrapped: Qt's pictures and buffers
// come from malloc, C++ objects from operator new, which calls malloc.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t size) {
    NoteAllocation(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    NoteAllocation(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    NoteAllocation(size);
    return __libc_realloc(block, size);
}
}
#endif

namespace {

using namespace faulttest;

using testsupport::PutLe;

// A file header and a 40-byte info header; |pixelBytes| of picture data follow.
std::string BmpFile(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression,
                    std::size_t pixelBytes) {
    const int paletteBytes = bitCount <= 8 ? 4 << bitCount : 0;
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    std::string bytes =
        testsupport::BmpHeader(width, height, bitCount, compression, offset, static_cast<std::uint32_t>(pixelBytes));
    bytes.append(paletteBytes, '\0');
    // Run-length data: one run, then the end of the picture.
    if (compression == 1 || compression == 2) return bytes + std::string("\x10\x01\x00\x01", 4);
    return bytes + std::string(pixelBytes, '\x55');
}

// The 12-byte header of OS/2 bitmaps, with 16-bit sizes.
std::string CoreFile(std::uint16_t width, std::uint16_t height) {
    std::string bytes = "BM";
    PutLe(bytes, 14 + 12 + 6 + 64, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, 14 + 12 + 6, 4);
    PutLe(bytes, 12, 4);
    PutLe(bytes, width, 2);
    PutLe(bytes, height, 2);
    PutLe(bytes, 1, 2);
    PutLe(bytes, 1, 2);
    return bytes + std::string(6 + 64, '\x33');
}

struct HugeCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.name; }

class HugeBitmap : public testing::TestWithParam<HugeCase> {};

TEST_P(HugeBitmap, FailsAsInvalidWithoutAllocatingThePicture) {
    TempFolder folder;
    const std::string path = folder / "huge.bmp";
    WriteBytes(path, GetParam().bytes);
    canvas::TBitmap bitmap;
    largestAllocation = 0;
    try {
        bitmap.LoadFromFile(path);
        FAIL() << "the bitmap loaded";
    } catch (const ini::Error& error) {
        EXPECT_STREQ(error.what(), "ビットマップイメージが不正です");
    }
    EXPECT_LT(largestAllocation.load(), std::size_t{1} << 20);
    EXPECT_TRUE(bitmap.Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HugeBitmap,
    testing::Values(HugeCase{"rgb24_100000_by_100000", BmpFile(100000, 100000, 24, 0, 64)},
                    HugeCase{"rgb32_top_down_100000_by_100000", BmpFile(100000, -100000, 32, 0, 64)},
                    HugeCase{"rle8_100000_by_100000", BmpFile(100000, 100000, 8, 1, 0)},
                    HugeCase{"rle4_100000_by_100000", BmpFile(100000, 100000, 4, 2, 0)},
                    // A legal header, and run-length data that ends the picture at once.
                    HugeCase{"rle8_4096_by_4096_in_1_KB", BmpFile(4096, 4096, 8, 1, 0)},
                    HugeCase{"bitfields16_100000_by_100000", BmpFile(100000, 100000, 16, 3, 64)},
                    HugeCase{"mono_32768_by_32768", BmpFile(32768, 32768, 1, 0, 64)},
                    HugeCase{"os2_65535_by_65535", CoreFile(65535, 65535)},
                    HugeCase{"negative_width", BmpFile(-100000, 100000, 24, 0, 64)},
                    HugeCase{"most_negative_height", BmpFile(100000, INT32_MIN, 24, 0, 64)}),
    [](const testing::TestParamInfo<HugeCase>& info) { return std::string(info.param.name); });

// The watch is not blind: a legal 1500 × 1000 picture needs its 6 MB.
TEST(HugeBitmapWatch, SeesTheMemoryOfALegalPicture) {
    TempFolder folder;
    const std::string path = folder / "large.bmp";
    WriteBytes(path, BmpFile(1500, 1000, 24, 0, 1500 * 3 * 1000));
    canvas::TBitmap bitmap;
    largestAllocation = 0;
    bitmap.LoadFromFile(path);
    EXPECT_EQ(bitmap.Width(), 1500);
    EXPECT_GE(largestAllocation.load(), std::size_t{1500} * 1000 * 4);
}

}  // namespace
