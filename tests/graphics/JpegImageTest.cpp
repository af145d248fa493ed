// The JPEG image loader: JPEG files made here, decoded and converted into the loaded-image
// record, the refusals, the file name it keeps, the save, and the exported class's copy of
// the record.
#include <Dravik.h>
#include <ijl.h>

#include <gtest/gtest.h>

#include <PlatformTesting.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "JpegImage.h"
#include "PictureWriters.h"
#include "ScratchFolder.h"

namespace {

using fixtures::MakeStream;
using fixtures::StreamSpec;

const StreamSpec kColour{11, 6, 3, JCS_EXT_BGR, JCS_YCbCr};
const StreamSpec kGrey{9, 5, 1, JCS_GRAYSCALE, JCS_GRAYSCALE};

// What the library decodes from the stream: rows top row first, 3 or 1 bytes a pixel.
std::vector<uint8_t> DecodeReference(std::vector<uint8_t> stream, int channels) {
    JPEG_CORE_PROPERTIES p{};
    ijlInit(&p);
    p.JPGBytes = stream.data();
    p.JPGSizeBytes = static_cast<DWORD>(stream.size());
    EXPECT_EQ(ijlRead(&p, IJL_JBUFF_READPARAMS), IJL_OK);
    std::vector<uint8_t> rows(p.JPGWidth * p.JPGHeight * channels);
    p.DIBBytes = rows.data();
    p.DIBWidth = p.JPGWidth;
    p.DIBHeight = static_cast<int>(p.JPGHeight);
    p.DIBChannels = channels;
    p.DIBColor = channels == 1 ? IJL_G : IJL_BGR;
    p.JPGColor = channels == 1 ? IJL_G : IJL_YCBCR;
    EXPECT_EQ(ijlRead(&p, IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
    ijlFree(&p);
    return rows;
}

uint16_t Pack(bool rgb565, unsigned r, unsigned g, unsigned b) {
    return rgb565 ? static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
                  : static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// The record's rows as the loader should give them: bottom row first (flip), at the target.
std::vector<uint8_t> Expected(const std::vector<uint8_t>& decoded, int width, int height,
                              int channels, bool rowOrder, int bits) {
    std::vector<uint8_t> out;
    for (int k = height - 1; k >= 0; --k)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &decoded[(static_cast<size_t>(k) * width + x) * channels];
            const uint8_t b = p[0], g = channels == 1 ? p[0] : p[1],
                          r = channels == 1 ? p[0] : p[2];
            if (bits == 16) {
                const uint16_t word = Pack(rowOrder, r, g, b);
                out.push_back(static_cast<uint8_t>(word));
                out.push_back(static_cast<uint8_t>(word >> 8));
            } else if (bits == 24) {
                out.insert(out.end(), {b, g, r});
            } else {
                out.push_back(p[0]);
            }
        }
    return out;
}

class JpegImageTest : public ::testing::Test {
  protected:
    std::string Make(const std::string& name, const std::vector<uint8_t>& bytes) {
        folder.Write(name, bytes);
        return folder.Path(name);
    }
    fixtures::ScratchFolder folder;
    CJpegImage loader;
};

TEST_F(JpegImageTest, DecodesAndConvertsToEveryTarget) {
    // clang-format off
    struct Case {
        StreamSpec spec;
        bool rowOrder;
        int bits;
    } const cases[] = {
        {kColour, false, 16},
        {kColour, true, 16},
        {kColour, false, 24},
        {kColour, true, 24},
        {kGrey, false, 16},
        {kGrey, true, 16},
        {kGrey, false, 24},
        {kGrey, false, 8},
        {kGrey, true, 8},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spec.components << " channels, row order "
                                          << c.rowOrder << ", " << c.bits << " bits");
        const std::vector<uint8_t> stream = MakeStream(c.spec);
        const std::string path = Make("picture.jpg", stream);
        ASSERT_EQ(loader.LoadJpgFile(path.c_str(), c.rowOrder, true, c.bits, 1), 1);
        const _IMAGEDATA& image = *loader.GetImageData();
        EXPECT_EQ(image.width, c.spec.width);
        EXPECT_EQ(image.height, c.spec.height);
        EXPECT_EQ(image.size,
                  static_cast<uint32_t>(c.spec.width * c.spec.height * c.spec.components));
        EXPECT_EQ(image.palette, nullptr);
        EXPECT_EQ(image.fileData, nullptr);
        ASSERT_NE(image.pixels, nullptr);
        ASSERT_NE(image.header, nullptr);
        EXPECT_EQ(image.header->biBitCount, c.bits);
        const std::vector<uint8_t> expected =
            Expected(DecodeReference(stream, c.spec.components), c.spec.width, c.spec.height,
                     c.spec.components, c.rowOrder, c.bits);
        EXPECT_EQ(image.header->biSizeImage, expected.size());
        EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + expected.size()), expected);
        EXPECT_STREQ(loader.GetFileName(), path.c_str());
    }
}

// The loader converts the rows a strip at a time as the library decodes them, with the packing's
// SIMD steps; over random pictures (sizes, sampling, progressive or not, grey or colour) the
// record must hold what the library's whole decode, converted one pixel at a time, gives. The
// last picture's 16-bit block is large enough for the streamed stores.
TEST_F(JpegImageTest, RandomPicturesMatchThePlainDecodeAndConversion) {
    std::mt19937 random(2024);
    for (int i = 0; i < 13; ++i) {
        const bool large = i == 12;
        const int width = large ? 641 : 1 + static_cast<int>(random() % 90);
        const int height = large ? 420 : 1 + static_cast<int>(random() % 40);
        const int components = i % 4 == 3 ? 1 : 3;
        const picture_writers::JpegSpec spec{width,
                                             height,
                                             components,
                                             components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR,
                                             components == 1 ? JCS_GRAYSCALE : JCS_YCbCr,
                                             60 + static_cast<int>(random() % 36),
                                             i % 2 == 0,
                                             i % 3 == 0};
        std::vector<uint8_t> noise(static_cast<size_t>(width) * components);
        const std::vector<uint8_t> stream =
            picture_writers::EncodeJpeg(spec, [&](uint8_t* row, int) {
                for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
                std::memcpy(row, noise.data(), noise.size());
            });
        const std::string path = Make("random.jpg", stream);
        const std::vector<uint8_t> decoded = DecodeReference(stream, components);
        for (const bool rowOrder : {false, true})
            for (const int bits : {16, 24}) {
                SCOPED_TRACE(::testing::Message()
                             << width << " x " << height << ", " << components
                             << " channels, row order " << rowOrder << ", " << bits << " bits");
                ASSERT_EQ(loader.LoadJpgFile(path.c_str(), rowOrder, true, bits, 1), 1);
                const std::vector<uint8_t> expected =
                    Expected(decoded, width, height, components, rowOrder, bits);
                const uint8_t* const pixels = loader.GetImageData()->pixels;
                ASSERT_EQ(std::vector<uint8_t>(pixels, pixels + expected.size()), expected);
            }
    }
}

TEST_F(JpegImageTest, TheConvertFlagDoesNotChangeThePicture) {
    const std::string path = Make("a.jpg", MakeStream(kColour));
    ASSERT_EQ(loader.LoadJpgFile(path.c_str(), false, true, 16, 1), 1);
    const size_t bytes = loader.GetImageData()->header->biSizeImage;
    const std::vector<uint8_t> converted(loader.GetImageData()->pixels,
                                         loader.GetImageData()->pixels + bytes);
    ASSERT_EQ(loader.LoadJpgFile(path.c_str(), false, false, 16, 1), 1);
    EXPECT_EQ(
        std::vector<uint8_t>(loader.GetImageData()->pixels, loader.GetImageData()->pixels + bytes),
        converted);
}

TEST_F(JpegImageTest, RefusesWithTheRecordEmpty) {
    std::vector<uint8_t> truncated = MakeStream(kColour);
    truncated.resize(truncated.size() - 20);
    // A quarter of the scan data, then the end marker: libjpeg would fill the rest with grey.
    const std::vector<uint8_t> whole = MakeStream({64, 64, 3, JCS_EXT_BGR, JCS_YCbCr});
    const size_t data = fixtures::ScanDataStart(whole);
    std::vector<uint8_t> quarter(
        whole.begin(), whole.begin() + static_cast<long>(data + (whole.size() - data) / 4));
    quarter.insert(quarter.end(), {0xFF, 0xD9});
    std::vector<uint8_t> garbage(200, 0x5A);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int bits;
    } const cases[] = {
        {"colour into 8 bits", MakeStream(kColour), 8},
        {"32 bits", MakeStream(kColour), 32},
        {"15 bits", MakeStream(kColour), 15},
        {"grey into 32 bits", MakeStream(kGrey), 32},
        {"truncated", truncated, 16},
        {"a quarter of the scan data", quarter, 16},
        {"garbage", garbage, 16},
        {"empty file", {}, 16},
        {"CMYK", MakeStream({6, 4, 4, JCS_CMYK, JCS_CMYK}), 16},
        {"tables only", fixtures::MakeTablesOnlyStream(), 16},
    };
    const std::string good = Make("good.jpg", MakeStream(kColour));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(loader.LoadJpgFile(good.c_str(), false, true, 16, 1), 1);
        const std::string path = Make("bad.jpg", c.bytes);
        EXPECT_EQ(loader.LoadJpgFile(path.c_str(), false, true, c.bits, 1), -2);
        EXPECT_EQ(loader.GetImageData()->pixels, nullptr);
        EXPECT_EQ(loader.GetImageData()->header, nullptr);
        // The file was read whole, so its name is kept even though it did not decode.
        EXPECT_STREQ(loader.GetFileName(), path.c_str());
    }
}

TEST_F(JpegImageTest, MissingFileOrOverlongNameKeepsThePreviousName) {
    const std::string good = Make("good.jpg", MakeStream(kGrey));
    ASSERT_EQ(loader.LoadJpgFile(good.c_str(), false, true, 16, 1), 1);
    EXPECT_EQ(loader.LoadJpgFile(folder.Path("missing.jpg").c_str(), false, true, 16, 1), -1);
    EXPECT_STREQ(loader.GetFileName(), good.c_str());
    EXPECT_EQ(loader.GetImageData()->pixels, nullptr);

    // A picture that is there but whose name does not fit the name field: refused before it
    // is opened. A name of 263 characters still fits.
    const std::string folders = std::string(100, 'd') + "/" + std::string(100, 'e');
    std::filesystem::create_directories(folder.Root() / folders);
    const std::string prefix = folder.Path(folders + "/");
    ASSERT_LT(prefix.size(), 250u);
    const std::string longest = prefix + std::string(263 - prefix.size() - 4, 'x') + ".jpg";
    const std::string tooLong = prefix + std::string(264 - prefix.size() - 4, 'x') + ".jpg";
    for (const std::string& name : {longest, tooLong})
        Make(name.substr(folder.Root().string().size() + 1), MakeStream(kGrey));
    EXPECT_EQ(loader.LoadJpgFile(tooLong.c_str(), false, true, 16, 1), -1);
    EXPECT_STREQ(loader.GetFileName(), good.c_str());
    EXPECT_EQ(loader.LoadJpgFile(nullptr, false, true, 16, 1), -1);
    EXPECT_STREQ(loader.GetFileName(), good.c_str());
    EXPECT_EQ(loader.LoadJpgFile(longest.c_str(), false, true, 16, 1), 1);
    EXPECT_STREQ(loader.GetFileName(), longest.c_str());
}

TEST_F(JpegImageTest, AHugeDeclaredSizeIsRefusedBeforeABlockIsMadeForIt) {
    // A small stream declaring 9000 x 9000: 243 MB of decoded rows were allocated and filled.
    const std::string path =
        Make("huge.jpg", fixtures::WithDeclaredSize(MakeStream(kColour), 9000, 9000));
    dvtest::SetLargestGlobalAlloc(1 << 20);
    EXPECT_EQ(loader.LoadJpgFile(path.c_str(), false, true, 16, 1), -2);
    dvtest::SetLargestGlobalAlloc(SIZE_MAX);
    EXPECT_EQ(loader.GetImageData()->pixels, nullptr);
}

// Both loaders open regular files only: a named pipe blocked the load forever, a device was
// read as a file. Either now fails as a file that cannot be opened, without a message.
TEST_F(JpegImageTest, WhatIsNotARegularFileCannotBeOpened) {
    const std::string pipe = folder.Path("pipe.jpg");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Held open for writing with a picture in it, so that a loader that opened the pipe
    // would find a writer and data instead of blocking.
    const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::vector<uint8_t> stream = MakeStream(kGrey);
    ASSERT_EQ(write(writer, stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));

    const std::string good = Make("good.jpg", stream);
    for (const std::string& path : {pipe, std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        dvtest::ClearMessageBoxLog();
        ASSERT_EQ(loader.LoadJpgFile(good.c_str(), false, true, 16, 1), 1);
        EXPECT_EQ(loader.LoadJpgFile(path.c_str(), false, true, 16, 1), -1);
        EXPECT_EQ(loader.GetImageData()->pixels, nullptr);
        EXPECT_STREQ(loader.GetFileName(), good.c_str());
        EXPECT_EQ(loader.LoadBmp(path.c_str(), false, true, 16), -1);
        EXPECT_EQ(loader.GetImageData()->pixels, nullptr);
        EXPECT_TRUE(dvtest::MessageBoxLog().empty());
    }
    close(writer);
}

TEST_F(JpegImageTest, NoMemoryForTheFileOrTheDecodedBlockIsZero) {
    const std::string good = Make("good.jpg", MakeStream(kColour));
    // A 64 x 64 colour stream is far smaller than its 12288 decoded bytes, so a limit of its
    // own size lets the file block through and fails the decoded block.
    const std::vector<uint8_t> stream = MakeStream({64, 64, 3, JCS_EXT_BGR, JCS_YCbCr});
    ASSERT_LT(stream.size(), 64u * 64 * 3);
    const std::string path = Make("big.jpg", stream);
    for (size_t limit : {size_t{16}, stream.size()}) {
        SCOPED_TRACE(limit);
        dvtest::SetLargestGlobalAlloc(limit);
        EXPECT_EQ(loader.LoadJpgFile(path.c_str(), false, true, 16, 1), 0);
        dvtest::SetLargestGlobalAlloc(SIZE_MAX);
        EXPECT_EQ(loader.GetImageData()->pixels, nullptr);
        EXPECT_EQ(loader.SaveJpg(folder.Path("x.jpg").c_str()), -1);
        EXPECT_EQ(loader.LoadJpgFile(good.c_str(), false, true, 16, 1), 1);
    }
}

TEST_F(JpegImageTest, SavesTheDecodedRows) {
    EXPECT_EQ(loader.SaveJpg(folder.Path("none.jpg").c_str()), -1) << "nothing decoded yet";
    for (const StreamSpec& spec : {kColour, kGrey}) {
        const std::string path = Make("in.jpg", MakeStream(spec));
        ASSERT_EQ(loader.LoadJpgFile(path.c_str(), false, true, 16, 1), 1);
        const std::string saved = folder.Path("out.jpg");
        ASSERT_EQ(loader.SaveJpg(saved.c_str()), 1);
        // The saved file holds the decoded picture, not the 16-bit words of the record.
        CJpegImage again;
        ASSERT_EQ(again.LoadJpgFile(saved.c_str(), false, true, 24, 1), 1);
        EXPECT_EQ(again.GetImageData()->width, spec.width);
        EXPECT_EQ(again.GetImageData()->height, spec.height);
        EXPECT_EQ(again.GetImageData()->size,
                  static_cast<uint32_t>(spec.width * spec.height * spec.components));
        // A null name saves over the file last read.
        EXPECT_EQ(loader.SaveJpg(nullptr), 1);
    }
    const std::string bad = Make("bad.jpg", {1, 2, 3});
    EXPECT_EQ(loader.LoadJpgFile(bad.c_str(), false, true, 16, 1), -2);
    EXPECT_EQ(loader.SaveJpg(folder.Path("x.jpg").c_str()), -1);
}

// A save decodes the stream again; a stream decoded from the caller's memory is kept by the
// loader for it, so the caller may free its buffer. (A load initialises the library first.)
TEST_F(JpegImageTest, ASaveAfterADecodeFromMemoryNeedsNotTheCallersBuffer) {
    const std::string grey = Make("grey.jpg", MakeStream(kGrey));
    ASSERT_EQ(loader.LoadJpgFile(grey.c_str(), false, true, 16, 1), 1);
    auto buffer = std::make_unique<std::vector<uint8_t>>(MakeStream(kColour));
    ASSERT_EQ(
        loader.DecodeJpeg(buffer->data(), static_cast<uint32_t>(buffer->size()), false, 16, 1), 1);
    const std::vector<uint8_t> expected =
        Expected(DecodeReference(*buffer, 3), kColour.width, kColour.height, 3, false, 16);
    buffer.reset();
    const uint8_t* const pixels = loader.GetImageData()->pixels;
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + expected.size()), expected);
    const std::string saved = folder.Path("saved.jpg");
    ASSERT_EQ(loader.SaveJpg(saved.c_str()), 1);
    CJpegImage again;
    ASSERT_EQ(again.LoadJpgFile(saved.c_str(), false, true, 24, 1), 1);
    EXPECT_EQ(again.GetImageData()->width, kColour.width);
}

TEST_F(JpegImageTest, ExportedLoadCopiesTheRecordOnlyOnSuccess) {
    CDravik engine;
    const std::string good = Make("good.jpg", MakeStream(kColour));
    _IMAGEDATA copy{};
    ASSERT_EQ(engine.DV_LoadJpg(good.c_str(), false, true, 16, &copy), 1);
    EXPECT_EQ(std::memcmp(&copy, engine.DV_GetLoadedImageData(), sizeof copy), 0);
    const _IMAGEDATA before = copy;
    EXPECT_EQ(engine.DV_LoadJpg(folder.Path("missing.jpg").c_str(), false, true, 16, &copy), -1);
    EXPECT_EQ(std::memcmp(&copy, &before, sizeof copy), 0);
    const std::string bad = Make("bad.jpg", {1, 2, 3});
    EXPECT_EQ(engine.DV_LoadJpg(bad.c_str(), false, true, 16, &copy), -2);
    EXPECT_EQ(std::memcmp(&copy, &before, sizeof copy), 0);
    EXPECT_EQ(engine.DV_LoadJpg(good.c_str(), false, true, 16, nullptr), 1);
}

}  // namespace
