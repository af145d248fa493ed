// The BMP loader: files written here (8-bit with full, short and implied colour tables,
// 24-bit, bottom-up and top-down, widths 1 to 4 for the row padding), converted to 5-5-5,
// 5-6-5 and 24 bits or kept as they are, the refusals, the cut files and the messages.
#include <Dravik.h>

#include <gtest/gtest.h>

#include <PlatformTesting.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BmpImage.h"
#include "ScratchFolder.h"

namespace {

// Compared as a whole with the logged box text, so any change of wording or encoding here fails
// the test of files cut inside the file header.
constexpr char kReadFailed[] = "파일을 읽어들이는데 실패했습니다. 데이터가 잘못되었습니다.";

// The members stand in the byte order of a 24-bit DIB pixel, blue first.
struct Bgr {
    uint8_t b, g, r;
};

// The test picture, by picture coordinates (y from the top).
Bgr Colour24(int x, int y) {
    // In the small 24-bit pictures used here no channel wraps, and each changes with x or y, so
    // swapped channels or rows show up. The pixel (1, 1) is blue 60, green 80, red 211.
    return {static_cast<uint8_t>(10 + x * 50), static_cast<uint8_t>(20 + y * 60),
            static_cast<uint8_t>(250 - x * 30 - y * 9)};
}
uint8_t Index8(int x, int y) {
    // The pixel (1, 1) has index 16, the first one that a table of 16 entries lacks, while (0, 1)
    // has 11 and is found in it.
    return static_cast<uint8_t>((x * 5 + y * 11) % 24);  // some beyond a 16-entry table
}
RGBQUAD TableEntry(int i) {
    // Blue wraps from entry 37 on and red from entry 85 on, but green differs for all 256 entries,
    // so no two are alike. Entry 0 is not black either, which sets it apart from a missing entry.
    return {static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3 + 1), 0};
}

// The defaults describe a sound 3 x 2 file of 78 bytes: 14 + 40 bytes of headers and two rows of
// 12. Table size, colour count, offset and image size are set separately so that the header can
// disagree with the bytes that follow it.
struct BmpSpec {
    int32_t width = 3;
    int32_t height = 2;  // negative: rows stored top row first
    uint16_t bits = 24;
    int tableEntries = 0;  // colour entries written
    uint32_t clrUsed = 0;  // the header's colour count
    uint32_t compression = BI_RGB;
    // MakeBmp copies a full 40-byte header whatever stands here, and a smaller value would put the
    // table or rows on top of it. The cases with a wrong header size therefore edit biSize in the
    // finished file.
    uint32_t headerSize = 40;
    int gap = 0;             // bytes between the colour table and the rows
    // 64 bits wide so that the offset 0xFFFFFFFF can be asked for without being taken for the -1
    // that means the true offset.
    int64_t offBits = -1;    // the file header's pixel offset; -1: where the rows are
    int32_t sizeImage = -1;  // -1: the rows' byte count
};

uint32_t Stride(int width, int bits) {
    // Lets the cases with a zero or negative width build a file without row bytes instead of
    // asking for a huge block.
    if (width <= 0) return 0;
    // Rounds the bits of a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3
    // words or 12 bytes, of which 3 are padding.
    return static_cast<uint32_t>((width * bits + 31) / 32 * 4);
}

std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
    const int rows = s.height < 0 ? -s.height : s.height;
    const uint32_t stride = Stride(s.width, s.bits);
    const uint32_t tableBytes = 4u * s.tableEntries;
    const uint32_t pixelOffset = 14 + s.headerSize + tableBytes + s.gap;
    // The zero fill also sets the gap and the row padding, so a loader that takes either for
    // pixels yields zeros where the test picture has colours.
    std::vector<uint8_t> file(pixelOffset + stride * rows, 0);
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(file.size()), 0, 0,
                        s.offBits < 0 ? pixelOffset : static_cast<DWORD>(s.offBits)};
    std::memcpy(file.data(), &fh, sizeof fh);
    BITMAPINFOHEADER ih{};
    ih.biSize = s.headerSize;
    ih.biWidth = s.width;
    ih.biHeight = s.height;
    ih.biPlanes = 1;
    ih.biBitCount = s.bits;
    ih.biCompression = s.compression;
    ih.biSizeImage = s.sizeImage < 0 ? stride * rows : static_cast<DWORD>(s.sizeImage);
    ih.biClrUsed = s.clrUsed;
    std::memcpy(file.data() + 14, &ih, sizeof ih);
    for (int i = 0; i < s.tableEntries; ++i) {
        const RGBQUAD entry = TableEntry(i);
        std::memcpy(file.data() + 14 + s.headerSize + 4 * i, &entry, 4);
    }
    for (int k = 0; k < rows; ++k) {
        // With two bottom-up rows, file row 0 holds picture row 1. A negative height stores the
        // rows in picture order, so both kinds of file show the same picture.
        const int y = s.height < 0 ? k : rows - 1 - k;  // picture row stored as file row k
        uint8_t* row = file.data() + pixelOffset + static_cast<size_t>(k) * stride;
        for (int x = 0; x < s.width; ++x) {
            if (s.bits == 8) {
                row[x] = Index8(x, y);
            } else if (s.bits == 24) {
                const Bgr c = Colour24(x, y);
                row[3 * x] = c.b, row[3 * x + 1] = c.g, row[3 * x + 2] = c.r;
            } else {
                // The remaining depths are only loaded or refused, and their pixels are not
                // compared, so a constant fill of the whole row, padding included, is enough.
                std::memset(row, 0x77, stride);
            }
        }
    }
    return file;
}

// Changes the info header of a file made by MakeBmp (it sits unaligned, after 14 bytes).
template <typename Edit>
void EditHeader(std::vector<uint8_t>& file, Edit edit) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, file.data() + 14, sizeof header);
    // Only the header changes. The file keeps its length, table and rows, so an edited size no
    // longer agrees with what follows it.
    edit(header);
    std::memcpy(file.data() + 14, &header, sizeof header);
}

uint16_t Pack(bool rgb565, const Bgr& c) {
    // Blue 10, green 20, red 250 gives 31, 5, 1 and the word 0xF8A1 in 5-6-5. In 5-5-5 green loses
    // one more bit and the result is 31, 2, 1 or 0x7C41.
    return rgb565 ? static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3))
                  : static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
}

// The rows a conversion should give: unpadded, bottom row first unless rowOrder.
std::vector<uint8_t> ExpectedRows(const BmpSpec& s, int tableColours, bool rowOrder, int bits) {
    const int rows = s.height < 0 ? -s.height : s.height;
    std::vector<uint8_t> out;
    for (int r = 0; r < rows; ++r) {
        // For three rows without rowOrder the output takes picture rows 2, 1, 0, whichever way the
        // file stored them.
        const int y = rowOrder ? r : rows - 1 - r;
        for (int x = 0; x < s.width; ++x) {
            Bgr c = Colour24(x, y);
            if (s.bits == 8) {
                const int i = Index8(x, y);
                // An 8-bit target keeps the indexes and looks nothing up, so indexes beyond the
                // table pass through unchanged.
                if (bits == 8) {
                    out.push_back(static_cast<uint8_t>(i));
                    continue;
                }
                // An index outside the table counts as black. With 16 colours the pixel (1, 1),
                // index 16, is expected as zeros and not as whatever bytes follow the table.
                const RGBQUAD e = i < tableColours ? TableEntry(i) : RGBQUAD{};
                c = {e.rgbBlue, e.rgbGreen, e.rgbRed};
            }
            if (bits == 16) {
                // The row order flag also chooses the pixel format: set, it means 5-6-5, and
                // clear, 5-5-5. The word is stored low byte first.
                const uint16_t w = Pack(rowOrder, c);
                out.push_back(static_cast<uint8_t>(w)), out.push_back(static_cast<uint8_t>(w >> 8));
            } else {
                out.insert(out.end(), {c.b, c.g, c.r});
            }
        }
    }
    return out;
}

// One loader serves all the cases of a test, so each load also has to replace the record left by
// the one before.
class BmpImageTest : public ::testing::Test {
  protected:
    // Several tests expect an empty log or exactly one box, so messages of earlier tests must be
    // gone.
    void SetUp() override { dvtest::ClearMessageBoxLog(); }
    // Without a name each call overwrites the same file. A test that needs two files at once, such
    // as a good one to load again between bad ones, must name one of them.
    std::string Make(const std::vector<uint8_t>& bytes, const std::string& name = "p.bmp") {
        folder.Write(name, bytes);
        return folder.Path(name);
    }
    void ExpectEmpty() {
        const _IMAGEDATA& image = *loader.GetImageData();
        const _IMAGEDATA empty{};
        // A comparison of the raw bytes, so a single pointer, handle or size left over from an
        // earlier picture is enough to fail.
        EXPECT_EQ(std::memcmp(&image, &empty, sizeof image), 0) << "the record is not empty";
    }
    // Nothing is checked against the block's size: the caller must ask for no more bytes than the
    // picture has. The copy stays usable after the next load replaces the record.
    std::vector<uint8_t> Pixels(size_t bytes) {
        const uint8_t* p = loader.GetImageData()->pixels;
        return std::vector<uint8_t>(p, p + bytes);
    }
    bool PointsIntoFileBlock() {
        const _IMAGEDATA& image = *loader.GetImageData();
        // The comparison is strict because rows in the file block lie behind the header. Rows at
        // the very start of a block of their own give false.
        return image.pixels > image.blockStart &&
               image.pixels < image.blockStart + GlobalSize(image.pixelBlock);
    }
    fixtures::ScratchFolder folder;
    CBmpImage loader;
};

TEST_F(BmpImageTest, ConvertsEveryDepthWidthAndRowOrder) {
    struct Source {
        const char* what;
        uint16_t bits;
        int tableEntries;
        uint32_t clrUsed;
        int colours;  // entries the conversion may use
    } const sources[] = {
        {"24-bit", 24, 0, 0, 0},
        {"8-bit, 256 entries", 8, 256, 256, 256},
        {"8-bit, implied 256", 8, 256, 0, 256},
        {"8-bit, 16 entries", 8, 16, 16, 16},
    };
    // The last target depth is the source's own. For 8-bit files it keeps the indexes and changes
    // only padding and order; for 24-bit files it repeats the 24-bit case.
    for (const Source& source : sources)
        for (int width = 1; width <= 4; ++width)
            for (int height : {2, -3})
                for (bool rowOrder : {false, true})
                    for (int bits : {16, 24, static_cast<int>(source.bits)}) {
                        SCOPED_TRACE(::testing::Message()
                                     << source.what << " " << width << "x" << height
                                     << " row order " << rowOrder << " to " << bits);
                        BmpSpec spec;
                        spec.width = width;
                        spec.height = height;
                        spec.bits = source.bits;
                        spec.tableEntries = source.tableEntries;
                        spec.clrUsed = source.clrUsed;
                        // Three rows are claimed even when the picture has two, so the later check
                        // on image.size shows that it carries the header's figure. At 3 x 2 in 24
                        // bits that is 36, although the rows take 24 bytes.
                        const uint32_t fileImageSize = Stride(width, source.bits) * 3;
                        spec.sizeImage = static_cast<int32_t>(fileImageSize);
                        const std::string path = Make(MakeBmp(spec));
                        ASSERT_EQ(loader.LoadBmp(path.c_str(), rowOrder, true, bits), 1);
                        const _IMAGEDATA& image = *loader.GetImageData();
                        const std::vector<uint8_t> expected =
                            ExpectedRows(spec, source.colours, rowOrder, bits);
                        EXPECT_EQ(Pixels(expected.size()), expected);
                        EXPECT_EQ(image.width, width);
                        EXPECT_EQ(image.height, height < 0 ? -height : height);
                        // The files with height -3 must end up with 3 in the header as well, not
                        // only in the record.
                        EXPECT_EQ(image.header->biHeight, image.height);
                        EXPECT_EQ(image.size, fileImageSize);
                        EXPECT_EQ(image.header->biBitCount, bits);
                        // Rows already unpadded and in order stay in the file block.
                        const bool inPlace = bits == source.bits && !rowOrder &&
                                             Stride(width, bits) == width * bits / 8u;
                        // Among these widths only 4 has rows without padding, 4 bytes at 8 bits
                        // and 12 at 24. The file with height -3 counts too: its rows are put
                        // bottom row first inside the block.
                        EXPECT_EQ(PointsIntoFileBlock(), inPlace);
                        if (!inPlace) {
                            // A converted block states its own unpadded size, while image.size
                            // keeps the file's figure: 3 x 2 in 16 bits gives 12 here.
                            EXPECT_EQ(image.header->biSizeImage, expected.size());
                        }
                    }
}

TEST_F(BmpImageTest, RowsFromTheDecoderAreReversedOnceByEitherFlag) {
    // Three 1-pixel rows of 24 bits, top row first as a decoder gives them.
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // clang-format off
    struct Case {
        uint8_t rowOrder, flip;
        bool reversed;
    } const cases[] = {
        {0, 0, false},
        {1, 0, true},
        {0, 1, true},
        {1, 1, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Source and target are both 24 bits, so the colours pass unchanged and only the row order
        // can differ. With both flags set, two reversals would cancel out and leave 1 in front.
        ASSERT_EQ(loader.SetImage(1, 3, rows, 24, c.rowOrder, 24, c.flip, 0), 1);
        const std::vector<uint8_t> got = Pixels(9);
        // The last row starts with 7, so the first byte alone tells whether the order was turned.
        EXPECT_EQ(got[0], c.reversed ? 7 : 1) << int(c.rowOrder) << int(c.flip);
        EXPECT_EQ(loader.GetImageData()->size, 9u);
        loader.ReleaseImage();
    }
}

// The packing of 24-bit rows takes 16 pixels a step (AVX2), then 8 (SSE2), then one at a time,
// and streams its stores into blocks too large for the cache: rows of every width from 1 to 70
// pixels mix the steps, and a picture of 701 x 400 (rows starting at every alignment) streams.
TEST_F(BmpImageTest, PackingMatchesTheFormulaOverRandomRows) {
    // The fixed seed gives the same bytes on each run, so a reported mismatch can be repeated.
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> sizes;
    for (int width = 1; width <= 70; ++width) sizes.emplace_back(width, 3);
    sizes.emplace_back(701, 400);
    for (const bool rgb565 : {false, true})
        for (const auto& [width, height] : sizes) {
            std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
            for (uint8_t& byte : rows) byte = static_cast<uint8_t>(random());
            // The flip flag is 1 throughout, so the rows come out reversed in both formats and the
            // row order flag changes only the packing.
            ASSERT_EQ(loader.SetImage(width, height, rows.data(), 24, rgb565, 16, 1, 0), 1);
            const auto* const words = reinterpret_cast<const uint16_t*>(loader.GetPixelData());
            for (int k = 0; k < height; ++k)
                for (int x = 0; x < width; ++x) {
                    const uint8_t* const p = &rows[(static_cast<size_t>(k) * width + x) * 3];
                    // Source row k is found at row height - 1 - k of the result. The assertion
                    // ends the test at the first wrong pixel, as one fault in the large picture
                    // could otherwise report up to 280400 of them.
                    ASSERT_EQ(words[static_cast<size_t>(height - 1 - k) * width + x],
                              Pack(rgb565, {p[0], p[1], p[2]}))
                        << rgb565 << " " << width << " x " << height << " at " << x << "," << k;
                }
        }
}

// The JPEG loader hands its rows over in strips; they must give the picture that SetImage gives
// for the same rows, and a picture short of rows must not be handed out.
TEST_F(BmpImageTest, RowsHandedOverInStripsGiveThePictureOfSetImage) {
    // Each row takes 19 bytes, 15 of pixels and 4 of filler, so that the stride differs from the
    // row length.
    constexpr int kWidth = 5, kHeight = 7, kStride = kWidth * 3 + 4;
    std::vector<uint8_t> rows(kStride * kHeight);
    // The filler gets changing values too, so a conversion that ignores the stride picks up wrong
    // colours from the second row on.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> packed(kWidth * 3 * kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&packed[y * kWidth * 3], &rows[y * kStride], kWidth * 3);
    for (const uint8_t bits : {16, 24}) {
        SCOPED_TRACE(+bits);
        ASSERT_EQ(loader.SetImage(kWidth, kHeight, packed.data(), 24, 1, bits, 1, 0), 1);
        const std::vector<uint8_t> expected = Pixels(kWidth * kHeight * bits / 8);
        // The record and header are copied because BeginImage reuses the loader. Only sizes and
        // the depth are read from the copies later, not the pointers.
        const _IMAGEDATA whole = *loader.GetImageData();
        const BITMAPINFOHEADER header = *loader.GetHeader();

        ASSERT_EQ(loader.BeginImage(kWidth, kHeight, 24, 1, bits, 1), 1);
        // The strips cover rows 0 to 2, 3 to 5 and 6. The pointer goes to the first row of the
        // strip, while the row number counts from the top of the whole picture, which the loader
        // needs to place the strip when it reverses the order.
        for (const auto& [first, count] : {std::pair{0, 3}, {3, 3}, {6, 1}})
            loader.ConvertRows(&rows[first * kStride], kStride, first, count);
        ASSERT_EQ(loader.FinishImage(), 1);
        EXPECT_EQ(Pixels(expected.size()), expected);
        EXPECT_EQ(loader.GetImageData()->size, whole.size);
        EXPECT_EQ(loader.GetHeader()->biSizeImage, header.biSizeImage);
        EXPECT_EQ(loader.GetHeader()->biBitCount, header.biBitCount);

        ASSERT_EQ(loader.BeginImage(kWidth, kHeight, 24, 1, bits, 1), 1);
        // Six of the seven rows are delivered, so FinishImage has to refuse and clear the record
        // even though each conversion so far was in order.
        loader.ConvertRows(rows.data(), kStride, 0, kHeight - 1);
        EXPECT_EQ(loader.FinishImage(), -2);
        ExpectEmpty();
    }
}

TEST_F(BmpImageTest, DecoderRowsThatCannotBeConvertedLeaveTheRecordEmpty) {
    const uint8_t rows[4 * 4 * 3] = {};
    struct Case {
        const char* what;
        // 4 x 4 pixels at 16 bits need 32 bytes, so a limit of 16 refuses the block and gives 0,
        // apart from the -2 for depths.
        size_t largestBlock;
        uint8_t sourceBits, bits;
        LONG result;
    } const cases[] = {
        {"no memory for the converted block", 16, 24, 16, 0},
        {"a target it cannot convert to", SIZE_MAX, 24, 32, -2},
        {"a source depth it cannot convert", SIZE_MAX, 16, 24, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dvtest::SetLargestGlobalAlloc(c.largestBlock);
        EXPECT_EQ(loader.SetImage(4, 4, rows, c.sourceBits, 0, c.bits, 1, 0), c.result);
        // The limit applies beyond this loader and must be lifted before the next case. The check
        // above is an EXPECT so that a failure still reaches this line.
        dvtest::SetLargestGlobalAlloc(SIZE_MAX);
        ExpectEmpty();
    }
}

TEST_F(BmpImageTest, WithoutConversionTheFileBlockServesAsHeaderTableAndRows) {
    // clang-format off
    struct Case {
        int tableEntries;
        uint32_t clrUsed;
        uint32_t colours;
    } const cases[] = {
        {256, 0, 256},
        {16, 16, 16},
    };
    // clang-format on
    for (const Case& c : cases) {
        BmpSpec spec;
        // Five pixels of 8 bits are padded to 8 bytes, so the two rows take 16 bytes and kept
        // padding can be told from removed padding.
        spec.width = 5;
        spec.bits = 8;
        spec.tableEntries = c.tableEntries;
        spec.clrUsed = c.clrUsed;
        const std::vector<uint8_t> file = MakeBmp(spec);
        // The target depth of 16 has no effect while conversion is off: the picture stays at 8
        // bits.
        ASSERT_EQ(loader.LoadBmp(Make(file).c_str(), false, false, 16), 1);
        const _IMAGEDATA& image = *loader.GetImageData();
        const auto* header = reinterpret_cast<uint8_t*>(image.header);
        // The block starts with the info header; the 14 bytes of the file header are not in it.
        // With 16 colours the rows follow at 40 + 64 = 104, with 256 at 1064.
        EXPECT_EQ(image.fileData, header);
        EXPECT_EQ(image.blockStart, header);
        EXPECT_EQ(reinterpret_cast<uint8_t*>(image.palette), header + 40);
        EXPECT_EQ(image.pixels, header + 40 + 4 * c.colours);
        // A count of 0 in the file is replaced by the 256 it implies, so users of the header need
        // not know that rule.
        EXPECT_EQ(image.header->biClrUsed, c.colours);
        EXPECT_EQ(loader.GetColorCount(), static_cast<int32_t>(c.colours));
        EXPECT_EQ(loader.GetImageBitCount(), 8);
        // The rows as stored, padded to 8 bytes.
        EXPECT_EQ(Pixels(16), std::vector<uint8_t>(file.end() - 16, file.end()));
    }
    BmpSpec colour;
    ASSERT_EQ(loader.LoadBmp(Make(MakeBmp(colour)).c_str(), false, false, 0), 1);
    EXPECT_EQ(loader.GetColorCount(), 0);
}

TEST_F(BmpImageTest, TopDownFilesReadLikeTheBottomUpFileOfThePicture) {
    for (uint16_t bits : {uint16_t{8}, uint16_t{24}}) {
        BmpSpec bottomUp;
        bottomUp.bits = bits;
        bottomUp.height = 3;
        bottomUp.tableEntries = bits == 8 ? 256 : 0;
        BmpSpec topDown = bottomUp;
        topDown.height = -3;
        const size_t rowsBytes = Stride(3, bits) * 3;
        ASSERT_EQ(loader.LoadBmp(Make(MakeBmp(bottomUp)).c_str(), false, false, 0), 1);
        // Copied out before the second load, which replaces the pixels that the record points to.
        const std::vector<uint8_t> expected = Pixels(rowsBytes);
        ASSERT_EQ(loader.LoadBmp(Make(MakeBmp(topDown)).c_str(), false, false, 0), 1);
        EXPECT_EQ(Pixels(rowsBytes), expected);
        EXPECT_EQ(loader.GetImageHeight(), 3);
        EXPECT_EQ(loader.GetImageData()->height, 3);
    }
}

TEST_F(BmpImageTest, UsesTheFileHeadersPixelOffsetOnlyWhenItIsSound) {
    BmpSpec gap;
    gap.gap = 6;  // the rows start 6 bytes after the header; the offset says so
    // This picture has the same size and depth as the default one, so the rows also serve for the
    // bogus offsets below.
    const std::vector<uint8_t> expected = ExpectedRows(gap, 0, false, 24);
    ASSERT_EQ(loader.LoadBmp(Make(MakeBmp(gap)).c_str(), false, true, 24), 1);
    EXPECT_EQ(Pixels(expected.size()), expected);

    // 0 and 20 lie inside the headers, which end at 54, and the other two lie far beyond the 78
    // bytes of the file. In each case the rows must be found directly behind the header.
    for (int64_t offset : {int64_t{0}, int64_t{20}, int64_t{0x7FFFFFFF}, int64_t{0xFFFFFFFF}}) {
        BmpSpec bogus;
        bogus.offBits = offset;
        ASSERT_EQ(loader.LoadBmp(Make(MakeBmp(bogus)).c_str(), false, true, 24), 1) << offset;
        EXPECT_EQ(Pixels(expected.size()), expected) << offset;
    }
}

TEST_F(BmpImageTest, RefusesWhatItCannotReadWithTheRecordEmpty) {
    struct Case {
        // A case is bad either through its spec, with no damage function, or through an edit of
        // the finished file. The edit is needed where MakeBmp could not build such a file, as with
        // a width of 0x7FFFFFFF.
        const char* what;
        BmpSpec spec;
        bool convert;
        uint8_t bits;
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"signature", {}, true, 16, [](std::vector<uint8_t>& f) { f[1] = 'A'; }},
        {"12-byte header",
         {},
         false,
         0,
         [](std::vector<uint8_t>& f) {
             EditHeader(f, [](BITMAPINFOHEADER& h) { h.biSize = 12; });
         }},
        {"header beyond the file",
         {},
         false,
         0,
         [](std::vector<uint8_t>& f) {
             EditHeader(f, [](BITMAPINFOHEADER& h) { h.biSize = 4000; });
         }},
        {"width 0", {.width = 0}, false, 0, nullptr},
        {"negative width", {.width = -3}, false, 0, nullptr},
        {"height 0", {.height = 0}, false, 0, nullptr},
        {"RLE8", {.bits = 8, .tableEntries = 256, .compression = BI_RLE8}, false, 0, nullptr},
        {"RLE4", {.bits = 4, .tableEntries = 16, .compression = BI_RLE4}, false, 0, nullptr},
        {"bit fields", {.bits = 16, .compression = BI_BITFIELDS}, false, 0, nullptr},
        {"embedded JPEG", {.compression = BI_JPEG}, false, 0, nullptr},
        {"embedded PNG", {.compression = BI_PNG}, false, 0, nullptr},
        {"depth 7", {.bits = 7}, false, 0, nullptr},
        {"rows cut short", {}, false, 0, [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
        {"colour table beyond the file",
         {.bits = 8, .tableEntries = 2, .clrUsed = 200000},
         false,
         0,
         nullptr},
        {"picture too large",
         {},
         true,
         16,
         [](std::vector<uint8_t>& f) {
             EditHeader(f, [](BITMAPINFOHEADER& h) {
                 // At 3 bytes a pixel these sizes come to about 1.38e19 bytes, more than a signed
                 // 64-bit integer holds, so the refusal must not depend on a product that has
                 // wrapped.
                 h.biWidth = 0x7FFFFFFF;
                 h.biHeight = 0x7FFFFFFF;
             });
         }},
        {"top-down INT_MIN height",
         {},
         false,
         0,
         [](std::vector<uint8_t>& f) {
             // This height has no positive counterpart in 32 bits, so it cannot simply be negated
             // into a row count.
             EditHeader(f, [](BITMAPINFOHEADER& h) { h.biHeight = INT32_MIN; });
         }},
        {"24 bits into 8", {}, true, 8, nullptr},
        {"24 bits into 32", {}, true, 32, nullptr},
        {"24 bits into 15", {}, true, 15, nullptr},
        {"24 bits into 0", {}, true, 0, nullptr},
        {"8 bits into 32", {.bits = 8, .tableEntries = 256}, true, 32, nullptr},
        {"1 bit converted", {.bits = 1, .tableEntries = 2}, true, 16, nullptr},
        {"4 bits converted", {.bits = 4, .tableEntries = 16}, true, 16, nullptr},
        {"16 bits converted", {.bits = 16}, true, 16, nullptr},
        {"32 bits converted", {.bits = 32}, true, 16, nullptr},
    };
    BmpSpec good;
    const std::string goodPath = Make(MakeBmp(good), "good.bmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good picture is loaded before each bad one, so the empty record afterwards shows that
        // the refusal cleared it and not that it was never filled.
        ASSERT_EQ(loader.LoadBmp(goodPath.c_str(), false, true, 16), 1);
        std::vector<uint8_t> file = MakeBmp(c.spec);
        if (c.damage) c.damage(file);
        EXPECT_EQ(loader.LoadBmp(Make(file).c_str(), false, c.convert, c.bits), -2);
        ExpectEmpty();
    }
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
}

TEST_F(BmpImageTest, UnconvertibleDepthsStillLoadWithoutConversion) {
    for (uint16_t bits : {uint16_t{1}, uint16_t{4}, uint16_t{16}, uint16_t{32}}) {
        BmpSpec spec;
        spec.bits = bits;
        // The colour count in the header stays 0, so the table must have the full size that the
        // depth implies: 2 entries for 1 bit and 16 for 4 bits.
        spec.tableEntries = bits <= 8 ? 1 << bits : 0;
        EXPECT_EQ(loader.LoadBmp(Make(MakeBmp(spec)).c_str(), false, false, 16), 1) << bits;
        EXPECT_EQ(loader.GetImageBitCount(), bits);
    }
}

TEST_F(BmpImageTest, AFileCutShortFailsAtEveryLength) {
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;  // 14 + 40 + 16 = 70 bytes
    const std::vector<uint8_t> whole = MakeBmp(spec);
    for (size_t length = 0; length < 60; ++length) {
        SCOPED_TRACE(length);
        // The log is cleared for each length because the checks below count the boxes of one load
        // only.
        dvtest::ClearMessageBoxLog();
        const std::string path =
            Make(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
        const LONG result = loader.LoadBmp(path.c_str(), false, true, 16);
        ExpectEmpty();
        const std::vector<dvtest::MessageBoxEntry> boxes = dvtest::MessageBoxLog();
        if (length < 14) {
            // The file header cannot be read: the read helper says so, captioned with the path.
            EXPECT_EQ(result, -1);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kReadFailed);
            EXPECT_EQ(boxes[0].caption, path);
            EXPECT_EQ(boxes[0].owner, nullptr);
        } else {
            // From 14 bytes on the file header can be read, and what is missing after it is a
            // refusal without a message.
            EXPECT_EQ(result, -2);
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(BmpImageTest, MissingFileIsMinusOneWithoutAMessage) {
    ASSERT_EQ(loader.LoadBmp(Make(MakeBmp({})).c_str(), false, true, 16), 1);
    EXPECT_EQ(loader.LoadBmp(folder.Path("missing.bmp").c_str(), false, true, 16), -1);
    // A null path is treated like a missing file, with the same result and no box.
    EXPECT_EQ(loader.LoadBmp(nullptr, false, true, 16), -1);
    ExpectEmpty();
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
}

TEST_F(BmpImageTest, WindowsPathsOpen) {
    std::filesystem::create_directory(folder.Root() / "Image");
    folder.Write("Image/A.bmp", MakeBmp({}));
    // The folder and file were made as Image/A.bmp, so the backslash and the different letter case
    // both have to be resolved for this to open.
    EXPECT_EQ(loader.LoadBmp(folder.Path("image\\a.bmp").c_str(), false, true, 16), 1);
}

TEST_F(BmpImageTest, NoMemoryForTheFileOrTheConvertedBlockIsZero) {
    // 16 x 16 at 8 bits with a 2-entry table: a 304-byte file block, a 512-byte 16-bit block.
    BmpSpec spec;
    spec.width = spec.height = 16;
    spec.bits = 8;
    spec.tableEntries = 2;
    spec.clrUsed = 2;
    const std::string path = Make(MakeBmp(spec));
    // 100 is too little for the file block. 400 lets the 304 bytes of the file in but not the 512
    // of the converted block, so the second failure comes with a file block already held and must
    // still leave nothing in the record.
    for (size_t limit : {size_t{100}, size_t{400}}) {
        SCOPED_TRACE(limit);
        ASSERT_EQ(loader.LoadBmp(path.c_str(), false, true, 16), 1);
        dvtest::SetLargestGlobalAlloc(limit);
        EXPECT_EQ(loader.LoadBmp(path.c_str(), false, true, 16), 0);
        dvtest::SetLargestGlobalAlloc(SIZE_MAX);
        ExpectEmpty();
    }
}

TEST_F(BmpImageTest, ExportedLoadCopiesTheRecordOnlyOnSuccess) {
    CDravik engine;
    const std::string good = Make(MakeBmp({}), "good.bmp");
    _IMAGEDATA copy{};
    ASSERT_EQ(engine.DV_LoadBmp(good.c_str(), false, true, 16, &copy), 1);
    EXPECT_EQ(std::memcmp(&copy, engine.DV_GetLoadedImageData(), sizeof copy), 0);
    const _IMAGEDATA before = copy;
    // The caller's copy keeps its old bytes after a missing file and after the bad signature
    // below. Only the return value tells that they no longer describe the engine's current
    // picture.
    EXPECT_EQ(engine.DV_LoadBmp(folder.Path("missing.bmp").c_str(), false, true, 16, &copy), -1);
    std::vector<uint8_t> bad = MakeBmp({});
    bad[0] = 'X';
    EXPECT_EQ(engine.DV_LoadBmp(Make(bad).c_str(), false, true, 16, &copy), -2);
    EXPECT_EQ(std::memcmp(&copy, &before, sizeof copy), 0);
}

}  // namespace
