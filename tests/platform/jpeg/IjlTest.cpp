// The JPEG library: parameters, whole-picture decodes into BGR and grey rows, its refusals,
// freeing, and writes that keep the previous file when they fail.
#include <ijl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "JpegFixtures.h"
#include "PlatformTesting.h"
#include "ScratchFolder.h"

namespace {

using fixtures::MakeStream;
using fixtures::StreamSpec;

// Neither 13 nor 7 is a multiple of the 8-pixel JPEG block, so decodes of this picture also cover
// blocks that are cut at the right and bottom edges. The last two values are the colour space of
// the input rows and the one stored in the stream.
const StreamSpec kColour{13, 7, 3, JCS_EXT_BGR, JCS_YCbCr};
const StreamSpec kGrey{13, 7, 1, JCS_GRAYSCALE, JCS_GRAYSCALE};

// The DIB layout that a stream's own channels decode into.
DWORD ChannelsOf(const StreamSpec& spec) {
    return static_cast<DWORD>(spec.components);
}
// Tells grey from everything else, so it fits streams of one or three components; a four-component
// stream would also be given BGR.
IJL_COLOR DibColorOf(const StreamSpec& spec) {
    return spec.components == 1 ? IJL_G : IJL_BGR;
}

// Ties ijlInit and ijlFree to a scope, so that a test which leaves early through an ASSERT still
// frees its block. The calls have an order: Stream, the parameter read, Dib, then the
// whole-picture read; Decode runs all four. The block only points at the caller's vectors, which
// must outlive its use and must not be resized meanwhile.
struct Properties {
    JPEG_CORE_PROPERTIES block{};
    Properties() { EXPECT_EQ(ijlInit(&block), IJL_OK); }
    ~Properties() { ijlFree(&block); }
    void Stream(std::vector<uint8_t>& stream) {
        block.JPGBytes = stream.data();
        block.JPGSizeBytes = static_cast<DWORD>(stream.size());
    }
    // Describes a DIB that matches the stream read by the parameter read.
    void Dib(std::vector<uint8_t>& rows, DWORD channels, IJL_COLOR color, DWORD pad = 0) {
        // The size comes from JPGWidth and JPGHeight, so the parameter read must have succeeded
        // first. For the 13 x 7 colour picture with 3 pad bytes it is (39 + 3) * 7 = 294. The 0xCC
        // filling differs from the zero that pad bytes must hold, so a pad byte that the decoder
        // leaves alone is noticed.
        rows.assign((block.JPGWidth * channels + pad) * block.JPGHeight, 0xCC);
        block.DIBBytes = rows.data();
        block.DIBWidth = block.JPGWidth;
        block.DIBHeight = static_cast<int>(block.JPGHeight);
        block.DIBChannels = channels;
        block.DIBColor = color;
        block.DIBPadBytes = pad;
    }
    // Reads the parameters of the stream, then the whole picture into rows laid out as Dib
    // describes them; the first result that is not IJL_OK, else IJL_OK.
    IJLERR Decode(std::vector<uint8_t>& stream, std::vector<uint8_t>& rows, DWORD channels,
                  IJL_COLOR color, DWORD pad = 0) {
        Stream(stream);
        const IJLERR params = ijlRead(&block, IJL_JBUFF_READPARAMS);
        // Returns before Dib, so on this path rows keeps whatever the caller had in it.
        if (params != IJL_OK) return params;
        Dib(rows, channels, color, pad);
        return ijlRead(&block, IJL_JBUFF_READWHOLEIMAGE);
    }
};

// Largest difference between decoded rows (with pad bytes after each row) and the picture.
int LargestError(const std::vector<uint8_t>& decoded, const std::vector<uint8_t>& picture,
                 size_t rowBytes, size_t pad) {
    // The decoded rows are rowBytes + pad apart while the picture is packed tightly, so the two
    // need different offsets; pad bytes are not compared. The number of rows comes from the
    // picture, and decoded must hold at least that many. The bytes are promoted to int before the
    // subtraction, so a negative difference does not wrap.
    int largest = 0;
    const size_t rows = picture.size() / rowBytes;
    for (size_t y = 0; y < rows; ++y)
        for (size_t i = 0; i < rowBytes; ++i)
            largest = std::max(
                largest, std::abs(decoded[y * (rowBytes + pad) + i] - picture[y * rowBytes + i]));
    return largest;
}

// The parameter read reports the colour space stored in the stream, not the one the rows were made
// from: a BGR picture shows up as YCbCr. Both four-component kinds succeed here as IJL_OTHER, and
// it is the whole-picture read that turns them down in RefusesWhatItCannotGive.
TEST(JpegLibrary, ReadsTheParametersOfEachKindOfStream) {
    struct Case {
        StreamSpec spec;
        DWORD channels;
        IJL_COLOR color;
    } const cases[] = {
        {kColour, 3, IJL_YCBCR},
        {kGrey, 1, IJL_G},
        {{5, 9, 3, JCS_EXT_BGR, JCS_YCbCr, true}, 3, IJL_YCBCR},
        {{6, 4, 4, JCS_CMYK, JCS_CMYK}, 4, IJL_OTHER},
        {{6, 4, 4, JCS_CMYK, JCS_YCCK}, 4, IJL_OTHER},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> stream = MakeStream(c.spec);
        Properties jpeg;
        jpeg.Stream(stream);
        ASSERT_EQ(ijlRead(&jpeg.block, IJL_JBUFF_READPARAMS), IJL_OK);
        EXPECT_EQ(jpeg.block.JPGWidth, static_cast<DWORD>(c.spec.width));
        EXPECT_EQ(jpeg.block.JPGHeight, static_cast<DWORD>(c.spec.height));
        EXPECT_EQ(jpeg.block.JPGChannels, c.channels);
        EXPECT_EQ(jpeg.block.JPGColor, c.color);
    }
}

// Comparing row by row with the source picture also checks the order of the rows, since a picture
// decoded bottom row first would differ from it. The cases cover colour, progressive colour and
// grey, with and without pad bytes.
TEST(JpegLibrary, DecodesTopRowFirstWithTheRequestedPadding) {
    struct Case {
        StreamSpec spec;
        DWORD channels;
        IJL_COLOR dibColor;
        DWORD pad;
    } const cases[] = {
        {kColour, 3, IJL_BGR, 0},
        {kColour, 3, IJL_BGR, 3},
        {{kColour.width, kColour.height, 3, JCS_EXT_BGR, JCS_YCbCr, true}, 3, IJL_BGR, 1},
        {kGrey, 1, IJL_G, 0},
        {kGrey, 1, IJL_G, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> stream = MakeStream(c.spec);
        Properties jpeg;
        std::vector<uint8_t> rows;
        ASSERT_EQ(jpeg.Decode(stream, rows, c.channels, c.dibColor, c.pad), IJL_OK);
        const size_t rowBytes = static_cast<size_t>(c.spec.width) * c.channels;
        // JPEG is lossy, so the rows are compared with a tolerance of 6 levels a byte and not for
        // equality.
        EXPECT_LE(LargestError(
                      rows, fixtures::TestPicture(c.spec.width, c.spec.height, c.spec.components),
                      rowBytes, c.pad),
                  6);
        // The decoder has to write the pad bytes itself, because Dib filled them with 0xCC. With
        // 39 bytes a row and a pad of 3, those of the first row are bytes 39 to 41 and the second
        // row starts at 42.
        for (int y = 0; y < c.spec.height; ++y)
            for (DWORD p = 0; p < c.pad; ++p)
                EXPECT_EQ(rows[y * (rowBytes + c.pad) + rowBytes + p], 0) << "pad byte";
    }
}

// Rows handed to a sink, a strip at a time, are the rows a read writes into the DIB.
TEST(JpegLibrary, ASinkTakesTheRowsThatTheDibWouldHold) {
    struct Collected {
        std::vector<uint8_t> rows;
        DWORD rowBytes = 0;  // a row and its pad bytes
        DWORD next = 0;      // the row the next strip must begin with
        bool inOrder = true;
    };
    // The lambda captures nothing; all its state comes in through context, which the block carries
    // as DIBSinkContext.
    const IJL_DIB_SINK collect = [](void* context, const BYTE* rows, DWORD stride, DWORD first,
                                    DWORD count) {
        auto& c = *static_cast<Collected*>(context);
        // inOrder never returns to true, so one strip that is out of place, empty or too narrow
        // still shows after the read is over.
        c.inOrder = c.inOrder && first == c.next && count > 0 && stride >= c.rowBytes;
        // Copies rowBytes from each row and steps by stride, so a stride wider than the row leaves
        // no gaps in what is collected.
        for (DWORD k = 0; k < count; ++k)
            c.rows.insert(c.rows.end(), rows + k * stride, rows + k * stride + c.rowBytes);
        c.next = first + count;
    };
    struct Case {
        StreamSpec spec;
        DWORD pad;
    } const cases[] = {
        {kColour, 0},
        {kGrey, 2},
        {{61, 37, 3, JCS_EXT_BGR, JCS_YCbCr, true}, 3},
    };
    for (const Case& c : cases) {
        const DWORD channels = ChannelsOf(c.spec);
        std::vector<uint8_t> stream = MakeStream(c.spec);
        std::vector<uint8_t> expected;
        // A plain decode of the same stream gives the rows to expect. The temporary block is gone
        // after this statement, but its output stays in the vector.
        ASSERT_EQ(Properties().Decode(stream, expected, channels, DibColorOf(c.spec), c.pad),
                  IJL_OK);

        Properties jpeg;
        jpeg.Stream(stream);
        ASSERT_EQ(ijlRead(&jpeg.block, IJL_JBUFF_READPARAMS), IJL_OK);
        // Dib is called only to fill in the width, height, channels, colour and pad. The rows it
        // sets up are detached again when DIBBytes becomes null, so the decoder can deliver
        // through the sink alone.
        std::vector<uint8_t> unused;
        jpeg.Dib(unused, channels, DibColorOf(c.spec), c.pad);
        Collected collected;
        collected.rowBytes = jpeg.block.DIBWidth * channels + c.pad;
        jpeg.block.DIBBytes = nullptr;
        jpeg.block.DIBSink = collect;
        jpeg.block.DIBSinkContext = &collected;
        ASSERT_EQ(ijlRead(&jpeg.block, IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
        EXPECT_TRUE(collected.inOrder);
        // Together with inOrder this shows full delivery: the strips follow on from one another
        // and the last one ends at the bottom row.
        EXPECT_EQ(collected.next, jpeg.block.JPGHeight);
        EXPECT_EQ(collected.rows, expected);
    }
}

TEST(JpegLibrary, ConvertsBetweenGreyAndColour) {
    // A grey stream into BGR rows repeats the level; a colour stream into grey rows gives
    // one level a pixel.
    std::vector<uint8_t> grey = MakeStream(kGrey);
    Properties toColour;
    std::vector<uint8_t> bgr;
    ASSERT_EQ(toColour.Decode(grey, bgr, 3, IJL_BGR), IJL_OK);
    // No pad was asked for, so the pixels follow each other without gaps across row ends and steps
    // of three stay aligned.
    for (size_t i = 0; i < bgr.size(); i += 3) {
        EXPECT_EQ(bgr[i], bgr[i + 1]);
        EXPECT_EQ(bgr[i], bgr[i + 2]);
    }

    std::vector<uint8_t> colour = MakeStream(kColour);
    Properties toGrey;
    std::vector<uint8_t> levels;
    EXPECT_EQ(toGrey.Decode(colour, levels, 1, IJL_G), IJL_OK);
}

// Each case breaks one thing. Where the parameter read already fails, the whole-picture read is
// tried as well, for a caller that goes on after the first error; the other cases must pass the
// parameter read and fail only when the picture is requested.
TEST(JpegLibrary, RefusesWhatItCannotGive) {
    std::vector<uint8_t> colour = MakeStream(kColour);
    std::vector<uint8_t> cmyk = MakeStream({6, 4, 4, JCS_CMYK, JCS_CMYK});
    std::vector<uint8_t> ycck = MakeStream({6, 4, 4, JCS_CMYK, JCS_YCCK});
    std::vector<uint8_t> tables = fixtures::MakeTablesOnlyStream();
    std::vector<uint8_t> arithmetic =
        MakeStream({kColour.width, kColour.height, 3, JCS_EXT_BGR, JCS_YCbCr, false, true});
    std::vector<uint8_t> garbage(300);
    // A fixed pattern, so each run sees the same bytes. It begins with 5 and 42, not with the FF
    // D8 that opens a JPEG stream.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 5);
    std::vector<uint8_t> notJpeg = {'B', 'M', 0, 0, 0, 0, 0, 0};

    struct Case {
        const char* what;
        std::vector<uint8_t>* stream;
        // Null where the stream itself is the reason for the refusal and the block needs no
        // change.
        void (*adjust)(JPEG_CORE_PROPERTIES&);
        bool paramsFail;  // the parameter read already refuses
    } const cases[] = {
        {"empty buffer", &colour, [](JPEG_CORE_PROPERTIES& p) { p.JPGSizeBytes = 0; }, true},
        {"null buffer", &colour, [](JPEG_CORE_PROPERTIES& p) { p.JPGBytes = nullptr; }, true},
        {"garbage", &garbage, nullptr, true},
        {"not a JPEG", &notJpeg, nullptr, true},
        {"tables only", &tables, nullptr, true},
        // Its decoder pads missing data with zeros without a word, so it is not trusted.
        {"arithmetic coding", &arithmetic, nullptr, true},
        {"CMYK", &cmyk, nullptr, false},
        {"YCCK", &ycck, nullptr, false},
        {"width differs", &colour, [](JPEG_CORE_PROPERTIES& p) { p.DIBWidth += 1; }, false},
        {"height differs", &colour, [](JPEG_CORE_PROPERTIES& p) { p.DIBHeight -= 1; }, false},
        {"negative height", &colour, [](JPEG_CORE_PROPERTIES& p) { p.DIBHeight = -p.DIBHeight; },
         false},
        {"stream colour wrong", &colour, [](JPEG_CORE_PROPERTIES& p) { p.JPGColor = IJL_G; },
         false},
        {"DIB layout unknown", &colour,
         [](JPEG_CORE_PROPERTIES& p) {
             p.DIBChannels = 4;
             p.DIBColor = IJL_OTHER;
         },
         false},
        {"no DIB", &colour, [](JPEG_CORE_PROPERTIES& p) { p.DIBBytes = nullptr; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Properties jpeg;
        jpeg.Stream(*c.stream);
        // 16384 bytes, far more than any picture here needs, so a request that was wrongly
        // accepted would still write inside the vector.
        std::vector<uint8_t> rows(64 * 64 * 4);
        if (c.paramsFail) {
            if (c.adjust) c.adjust(jpeg.block);
            EXPECT_NE(ijlRead(&jpeg.block, IJL_JBUFF_READPARAMS), IJL_OK);
            // The failed parameter read cannot be relied on for a size, so a plausible one and
            // real rows are supplied by hand. Otherwise a missing size or missing rows could be
            // what the second read refuses.
            jpeg.block.JPGWidth = jpeg.block.DIBWidth = kColour.width;
            jpeg.block.JPGHeight = kColour.height;
            jpeg.block.DIBHeight = kColour.height;
            jpeg.block.DIBBytes = rows.data();
            EXPECT_NE(ijlRead(&jpeg.block, IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
            continue;
        }
        ASSERT_EQ(ijlRead(&jpeg.block, IJL_JBUFF_READPARAMS), IJL_OK);
        // A request as the image loader makes it, then the case's change.
        jpeg.block.DIBBytes = rows.data();
        jpeg.block.DIBWidth = jpeg.block.JPGWidth;
        jpeg.block.DIBHeight = static_cast<int>(jpeg.block.JPGHeight);
        jpeg.block.DIBChannels = 3;
        // A four-component stream is described as IJL_OTHER on both sides. The colour streams get
        // a complete and valid request here, so what fails below is the change that the case
        // makes.
        jpeg.block.DIBColor = jpeg.block.JPGChannels == 3 ? IJL_BGR : IJL_OTHER;
        jpeg.block.JPGColor = jpeg.block.JPGChannels == 3 ? IJL_YCBCR : IJL_OTHER;
        // Has to come after the request is filled in, or the assignments above would overwrite the
        // change. For "width differs" the DIB then claims 14 pixels against the 13 of the stream.
        if (c.adjust) c.adjust(jpeg.block);
        EXPECT_NE(ijlRead(&jpeg.block, IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
    }
}

// The streams of the cut and corruption tests: one scan of every component (colour and grey),
// a progressive stream, and a colour stream of one scan per component.
struct CutCase {
    const char* what;
    StreamSpec spec;
};
// The values after the stored colour space are, in order, the progressive flag, the arithmetic
// coding flag and the scan script. The tests below go through all four streams because each
// arranges its scan data differently.
const CutCase kCutCases[] = {
    {"baseline colour", kColour},
    {"baseline grey", kGrey},
    {"progressive", {kColour.width, kColour.height, 3, JCS_EXT_BGR, JCS_YCbCr, true}},
    {"one scan per component",
     {kColour.width, kColour.height, 3, JCS_EXT_BGR, JCS_YCbCr, false, false,
      fixtures::OneScanPerComponent()}},
};

// Tries each possible length short of the whole stream, so cuts fall inside headers, tables and
// scan data alike.
TEST(JpegLibrary, ACutStreamFailsUnlessOnlyItsEndMarkerIsMissing) {
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> whole = MakeStream(c.spec);
        std::vector<uint8_t> picture;
        ASSERT_EQ(Properties().Decode(whole, picture, ChannelsOf(c.spec), DibColorOf(c.spec)),
                  IJL_OK);
        for (size_t cut = 1; cut < whole.size(); ++cut) {
            // A copy of exactly cut bytes, so that a read past the cut also leaves the vector,
            // where a memory checker can see it.
            std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
            std::vector<uint8_t> rows;
            const IJLERR result =
                Properties().Decode(part, rows, ChannelsOf(c.spec), DibColorOf(c.spec));
            // The end marker is the last two bytes, FF D9. In a stream of 500 bytes the cuts at 1
            // to 497 lose picture data or more and must fail; those at 498 and 499 lose only the
            // marker or half of it and must give the same rows as the whole stream.
            if (cut + 2 < whole.size()) {
                EXPECT_NE(result, IJL_OK) << "cut at " << cut << " of " << whole.size();
            } else {
                // All of the picture is there: only the end marker (or its second byte) is not.
                EXPECT_EQ(result, IJL_OK) << "cut at " << cut << " of " << whole.size();
                EXPECT_EQ(rows, picture);
            }
        }
    }
}

// Separates damage that changes the picture from damage that does not. Lost or undecodable scan
// data must be reported as an error even though libjpeg itself carries on with a warning, while
// stray bytes between markers also cause a warning and must still decode to the same rows.
TEST(JpegLibrary, MissingOrCorruptScanDataFailsAndStrayBytesDoNot) {
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> whole = MakeStream(c.spec);
        const size_t data = fixtures::ScanDataStart(whole);
        std::vector<uint8_t> rows;
        if (!c.spec.progressive) {
            // Scan data cut short, with the end marker put back after it: libjpeg fills the
            // rest with grey. (A progressive stream whose later scans are missing is a whole
            // stream of fewer scans.)
            for (size_t cut = data; cut + 2 < whole.size(); ++cut) {
                // The first cut keeps none of the scan data. The last one drops a single byte of
                // it, since the loop ends before the cut reaches the end marker.
                std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
                part.insert(part.end(), {0xFF, 0xD9});
                EXPECT_NE(Properties().Decode(part, rows, ChannelsOf(c.spec), DibColorOf(c.spec)),
                          IJL_OK)
                    << "cut at " << cut << " of " << whole.size();
            }
        }
        // Scan data turned into bits that no Huffman code begins with.
        std::vector<uint8_t> corrupt = whole;
        for (size_t i = data + 2; i < data + 10; i += 2) {
            // Inside scan data FF 00 stands for a plain FF byte, as a lone FF would begin a
            // marker. The four pairs written at data + 2 to data + 9 thus decode to 32 one bits in
            // a row, and JPEG reserves the code made only of ones.
            corrupt[i] = 0xFF;
            corrupt[i + 1] = 0x00;
        }
        EXPECT_NE(Properties().Decode(corrupt, rows, ChannelsOf(c.spec), DibColorOf(c.spec)),
                  IJL_OK);
        // Bytes between two markers of the header are skipped with a warning, harmlessly.
        std::vector<uint8_t> picture;
        std::vector<uint8_t> copy = whole;
        ASSERT_EQ(Properties().Decode(copy, picture, ChannelsOf(c.spec), DibColorOf(c.spec)),
                  IJL_OK);
        std::vector<uint8_t> stray = whole;
        // Offset 2 is just behind the start marker FF D8, so the three bytes stand before the next
        // marker.
        stray.insert(stray.begin() + 2, {0x12, 0x34, 0x56});
        EXPECT_EQ(Properties().Decode(stray, rows, ChannelsOf(c.spec), DibColorOf(c.spec)), IJL_OK);
        EXPECT_EQ(rows, picture);
    }
}

// Two limits apply together: a side may be at most 16384 pixels and the area at most 8192 * 8192 =
// 67108864. One more row, 8192 x 8193, is refused, and so is 9000 x 9000, whose sides are allowed
// but whose area is 81000000.
TEST(JpegLibrary, PicturesBeyondTheSizeBoundsAreRefused) {
    struct Case {
        unsigned width, height;
        bool refused;
    } const cases[] = {
        {16384, 8, false}, {8, 16384, false},  {8192, 8192, false}, {16385, 8, true},
        {8, 16385, true},  {8192, 8193, true}, {9000, 9000, true},
    };
    // An 8 x 8 stream whose declared size is rewritten for each case. The parameter read needs
    // only the header, so no large picture has to be made.
    const std::vector<uint8_t> small = MakeStream({8, 8, 3, JCS_EXT_BGR, JCS_YCbCr});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        std::vector<uint8_t> stream = fixtures::WithDeclaredSize(small, c.width, c.height);
        Properties jpeg;
        jpeg.Stream(stream);
        const IJLERR params = ijlRead(&jpeg.block, IJL_JBUFF_READPARAMS);
        if (!c.refused) {
            EXPECT_EQ(params, IJL_OK);
            EXPECT_EQ(jpeg.block.JPGWidth, c.width);
            EXPECT_EQ(jpeg.block.JPGHeight, c.height);
            continue;
        }
        EXPECT_NE(params, IJL_OK);
        // The whole-picture read refuses it too, before it writes a row (into rows of the
        // declared size where they are small enough for a test).
        const size_t bytes = size_t{c.width} * c.height * 3;
        // Keeps the test's own allocation to 1 MiB. 16385 x 8 needs 393240 bytes and is tried,
        // while 8192 x 8193 would need about 200 million and is left out.
        if (bytes > (1u << 20)) continue;
        std::vector<uint8_t> rows(bytes, 0xCC);
        jpeg.block.JPGWidth = jpeg.block.DIBWidth = c.width;
        jpeg.block.JPGHeight = c.height;
        jpeg.block.DIBHeight = static_cast<int>(c.height);
        jpeg.block.DIBBytes = rows.data();
        EXPECT_NE(ijlRead(&jpeg.block, IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
        // Each byte still has its filling, so the refusal came before any output.
        EXPECT_EQ(rows, std::vector<uint8_t>(bytes, 0xCC));
    }
}

// Tests the limit from both sides with a small grey picture: 64 scans decode and one more is an
// error. The streams differ only in their scan script.
TEST(JpegLibrary, AStreamOfMoreThan64ScansIsRefused) {
    for (const int scans : {64, 65}) {
        SCOPED_TRACE(scans);
        StreamSpec spec{8, 8, 1, JCS_GRAYSCALE, JCS_GRAYSCALE};
        spec.scans = fixtures::GreyScans(scans);
        std::vector<uint8_t> stream = MakeStream(spec);
        std::vector<uint8_t> rows;
        const IJLERR result = Properties().Decode(stream, rows, 1, IJL_G);
        if (scans == 64)
            EXPECT_EQ(result, IJL_OK);
        else
            EXPECT_NE(result, IJL_OK);
    }
}

TEST(JpegLibrary, FreeingIsHarmlessOnZeroedAndFreedBlocks) {
    // All zero and never passed to ijlInit, unlike the block below, which is initialised and then
    // freed twice. Both calls to ijlFree on that block must report success.
    JPEG_CORE_PROPERTIES zeroed{};
    EXPECT_EQ(ijlFree(&zeroed), IJL_OK);
    EXPECT_EQ(ijlFree(nullptr), IJL_OK);

    std::vector<uint8_t> stream = MakeStream(kColour);
    JPEG_CORE_PROPERTIES block{};
    ASSERT_EQ(ijlInit(&block), IJL_OK);
    EXPECT_EQ(ijlFree(&block), IJL_OK);
    EXPECT_EQ(ijlFree(&block), IJL_OK);
    // A freed (or never initialised) block is refused rather than used.
    block.JPGBytes = stream.data();
    block.JPGSizeBytes = static_cast<DWORD>(stream.size());
    EXPECT_NE(ijlRead(&block, IJL_JBUFF_READPARAMS), IJL_OK);
    // The stream is a good one, so what is refused here is the state of the block and not its
    // input.
    zeroed.JPGBytes = stream.data();
    zeroed.JPGSizeBytes = static_cast<DWORD>(stream.size());
    EXPECT_NE(ijlRead(&zeroed, IJL_JBUFF_READPARAMS), IJL_OK);
}

// Rows the write takes: the decoded picture of a stream, as the image loader holds it.
struct Decoded {
    // Its block points into the two vectors below, so a Decoded is used where it was built: a
    // copy's block would still point at the rows of the object it came from.
    Properties jpeg;
    std::vector<uint8_t> stream;
    std::vector<uint8_t> rows;
    // The stream is made before the body runs, so Stream can take its address at once. The body
    // then follows the order of Properties::Decode, but picks the DIB layout from the channels
    // that the parameter read found.
    explicit Decoded(const StreamSpec& spec) : stream(MakeStream(spec)) {
        jpeg.Stream(stream);
        EXPECT_EQ(ijlRead(&jpeg.block, IJL_JBUFF_READPARAMS), IJL_OK);
        const bool grey = jpeg.block.JPGChannels == 1;
        jpeg.block.JPGColor = grey ? IJL_G : IJL_YCBCR;
        // No pad bytes, so the rows are packed and LargestError can take them as its reference
        // picture.
        jpeg.Dib(rows, grey ? 1 : 3, grey ? IJL_G : IJL_BGR);
        EXPECT_EQ(ijlRead(&jpeg.block, IJL_JBUFF_READWHOLEIMAGE), IJL_OK);
    }
};

// Writes the rows, decodes the file again and compares the two sets of rows, once in colour and
// once in grey.
TEST(JpegLibrary, WritesTheDecodedRowsBackAsAJpegFile) {
    fixtures::ScratchFolder folder;
    std::filesystem::create_directory(folder.Root() / "Out");
    for (const StreamSpec& spec : {kColour, kGrey}) {
        Decoded decoded(spec);
        // The highest quality keeps the second round of compression small enough for the tolerance
        // of 4 at the end.
        decoded.jpeg.block.jquality = 100;
        // A Windows path: backslash separators.
        const std::string name = folder.Path("Out\\picture.jpg");
        // The block keeps only this pointer, so name has to live until ijlWrite returns.
        decoded.jpeg.block.JPGFile = name.c_str();
        ASSERT_EQ(ijlWrite(&decoded.jpeg.block, IJL_JFILE_WRITEWHOLEIMAGE), IJL_OK);

        // Serves as an initialised block to decode with. Its own stream and rows are left aside,
        // because the Decode call below points the block at the written file.
        Decoded again({spec.width, spec.height, spec.components, spec.input, spec.stored});
        // Read with a forward slash, which shows that the backslash in the name was taken as a
        // folder separator and not as a character of the file name.
        std::vector<uint8_t> written = folder.Read("Out/picture.jpg");
        std::vector<uint8_t> rows;
        ASSERT_EQ(again.jpeg.Decode(written, rows, spec.components,
                                    spec.components == 1 ? IJL_G : IJL_BGR),
                  IJL_OK);
        EXPECT_EQ(again.jpeg.block.JPGWidth, static_cast<DWORD>(spec.width));
        EXPECT_EQ(again.jpeg.block.JPGChannels, static_cast<DWORD>(spec.components));
        // Measured against the rows that were handed to ijlWrite, not against the first picture,
        // so only the loss of this second round counts.
        EXPECT_LE(LargestError(rows, decoded.rows, spec.width * spec.components, 0), 4);
    }
}

TEST(JpegLibrary, AWrittenFileHasTheModeThatAnOpenedFileWouldHave) {
    fixtures::ScratchFolder folder;
    struct Mask {
        // The creation mask belongs to the whole process. The destructor puts the old one back
        // even when an ASSERT leaves the test early, so later tests are not affected.
        mode_t previous = umask(027);
        ~Mask() { umask(previous); }
    } const mask;
    Decoded decoded(kColour);
    const std::string name = folder.Path("picture.jpg");
    decoded.jpeg.block.JPGFile = name.c_str();
    struct stat written {};
    // A new file: 0666 less the creation mask.
    ASSERT_EQ(ijlWrite(&decoded.jpeg.block, IJL_JFILE_WRITEWHOLEIMAGE), IJL_OK);
    ASSERT_EQ(stat(name.c_str(), &written), 0);
    // 0666 without the bits of 027 leaves 0640. The mask 07777 removes the file type, which
    // st_mode also holds.
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    // A file written over keeps its own mode.
    ASSERT_EQ(chmod(name.c_str(), 0604), 0);
    ASSERT_EQ(ijlWrite(&decoded.jpeg.block, IJL_JFILE_WRITEWHOLEIMAGE), IJL_OK);
    ASSERT_EQ(stat(name.c_str(), &written), 0);
    // 0604 is not a mode that the creation mask could have produced, because 027 takes away all
    // rights of others. Finding it shows that the old file's mode was carried over.
    EXPECT_EQ(written.st_mode & 07777, 0604u);
}

// Whatever makes a write fail, the old file must keep its bytes. The causes range from a block
// that does not describe a picture, through a folder that does not exist, to an error during the
// write itself.
TEST(JpegLibrary, AFailedWriteKeepsThePreviousFile) {
    fixtures::ScratchFolder folder;
    const std::vector<uint8_t> previous = {1, 2, 3, 4};
    folder.Write("keep.jpg", previous);
    const std::string name = folder.Path("keep.jpg");
    const std::string missing = folder.Path("no/such/folder/x.jpg");

    struct Case {
        const char* what;
        void (*adjust)(JPEG_CORE_PROPERTIES&);
    } const cases[] = {
        {"size differs", [](JPEG_CORE_PROPERTIES& p) { p.JPGWidth += 1; }},
        {"no rows", [](JPEG_CORE_PROPERTIES& p) { p.DIBBytes = nullptr; }},
        {"grey rows as colour data",
         [](JPEG_CORE_PROPERTIES& p) {
             // Only the DIB side changes: JPGColor is still IJL_YCBCR, so one-channel rows are
             // offered for a colour file.
             p.DIBChannels = 1;
             p.DIBColor = IJL_G;
         }},
        {"no name", [](JPEG_CORE_PROPERTIES& p) { p.JPGFile = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh picture for each case, because adjust changes the block and a change must not
        // carry over into the next one.
        Decoded decoded(kColour);
        decoded.jpeg.block.JPGFile = name.c_str();
        // Comes after JPGFile is set, so that the "no name" case can take the name away again.
        c.adjust(decoded.jpeg.block);
        EXPECT_NE(ijlWrite(&decoded.jpeg.block, IJL_JFILE_WRITEWHOLEIMAGE), IJL_OK);
        EXPECT_EQ(folder.Read("keep.jpg"), previous);
    }
    Decoded decoded(kColour);
    decoded.jpeg.block.JPGFile = missing.c_str();
    EXPECT_NE(ijlWrite(&decoded.jpeg.block, IJL_JFILE_WRITEWHOLEIMAGE), IJL_OK);
    // A disk that fills while the file is written.
    decoded.jpeg.block.JPGFile = name.c_str();
    // Makes the write call of the file layer fail. The block is a valid one again, with a good
    // name, so the injected failure is the only reason left, and the result must be IJL_FILE_ERROR
    // and not just any error.
    dvtest::FailFileCall(dvtest::FileCall::kWrite);
    EXPECT_EQ(ijlWrite(&decoded.jpeg.block, IJL_JFILE_WRITEWHOLEIMAGE), IJL_FILE_ERROR);
    // The failure is set outside this test's objects, so it is cleared before other file work
    // follows.
    dvtest::ClearFileFailures();
    EXPECT_EQ(folder.Read("keep.jpg"), previous);
    // Nothing is left behind beside the file.
    size_t entries = 0;
    // Counts everything in the folder, so a partly written temporary file would raise the number
    // above the one entry, keep.jpg, that is expected.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

}  // namespace
