// The module's images and icon groups load from the module (Windows) or from
// the compiled-in table (natively), with the sizes the host records expect.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/platform.h"
#include "plugin/png_resource.h"

namespace {

class ModuleResources : public testing::Test {
  protected:
    static void SetUpTestSuite() { gw::register_module_resources(); }
};

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

uint32_t big_endian32(const unsigned char *p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

TEST_F(ModuleResources, EveryImageIsACompletePngOfItsSize) {
    const struct {
        int id;
        uint32_t side;
    } images[] = {{4, 48}, {111, 32}, {112, 32}, {113, 32}, {114, 32}, {115, 32}, {116, 16}};
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The last chunk of every PNG: zero length, "IEND", its CRC.
    static const unsigned char iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

    for (const auto &image : images) {
        SCOPED_TRACE(testing::Message() << "PNG " << image.id);
        gw::PngCopy png = gw::load_png_resource(image.id);
        std::unique_ptr<void, FreeDeleter> owned(png.data);
        ASSERT_NE(png.data, nullptr);
        // signature, IHDR chunk (length, type, 13 bytes, CRC), at least IEND
        ASSERT_GE(png.size, 8 + 25 + 12);
        const auto *b = static_cast<const unsigned char *>(png.data);
        EXPECT_EQ(std::memcmp(b, signature, sizeof signature), 0);
        EXPECT_EQ(big_endian32(b + 8), 13u);
        EXPECT_EQ(std::memcmp(b + 12, "IHDR", 4), 0);
        EXPECT_EQ(big_endian32(b + 16), image.side) << "width";
        EXPECT_EQ(big_endian32(b + 20), image.side) << "height";
        EXPECT_EQ(b[24], 8) << "bit depth";
        EXPECT_EQ(b[25], 6) << "colour type RGBA";
        // The byte count covers the whole file, up to the end chunk.
        EXPECT_EQ(std::memcmp(b + png.size - 12, iend, sizeof iend), 0);
    }
}

TEST_F(ModuleResources, EveryIconGroupLoadsAtBothSizes) {
    for (int id : {106, 107, 138, 139, 140, 153}) {
        for (int size : {16, 32}) {
            SCOPED_TRACE(testing::Message() << "icon " << id << " at " << size);
            void *icon = platform::load_icon(id, size);
            EXPECT_NE(icon, nullptr);
            platform::destroy_icon(icon);
        }
    }
}

TEST_F(ModuleResources, IdsThatAreNoResourceOfTheKindGiveNothing) {
    // 106 is an icon group, not an image; 111 is an image, not an icon group.
    for (int id : {0, -1, 5, 110, 117, 106}) {
        SCOPED_TRACE(testing::Message() << "PNG " << id);
        gw::PngCopy png = gw::load_png_resource(id);
        EXPECT_EQ(png.data, nullptr);
        EXPECT_EQ(png.size, 0);
        std::free(png.data);
    }
    for (int id : {0, 105, 154, 111}) {
        SCOPED_TRACE(testing::Message() << "icon " << id);
        void *icon = platform::load_icon(id, 32);
        EXPECT_EQ(icon, nullptr);
        platform::destroy_icon(icon);
    }
}

} // namespace
