/*
 * Builds JPEG streams in memory for tests and edits or locates parts of finished ones. A computed
 * gradient supplies the rows that the encoder compresses, and scan scripts made here can be passed
 * in through the spec. The functions that work on a finished stream share one walk over its header
 * segments.
 */
#include "JpegFixtures.h"

#include <cstring>

#include "PictureWriters.h"

namespace fixtures {

std::vector<uint8_t> TestPicture(int width, int height, int components) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                rows[(static_cast<size_t>(y) * width + x) * components + c] =
                    static_cast<uint8_t>(40 + (x * 160) / width + (c * 30) - (y * 30) / height);
    return rows;
}

std::vector<uint8_t> MakeStream(const StreamSpec& spec) {
    const std::vector<uint8_t> rows = TestPicture(spec.width, spec.height, spec.components);
    const size_t rowBytes = static_cast<size_t>(spec.width) * spec.components;
    return picture_writers::EncodeJpeg(
        {spec.width, spec.height, spec.components, spec.input, spec.stored, 95, false,
         spec.progressive, spec.arithmetic, spec.scans},
        [&](uint8_t* row, int y) {
            std::memcpy(row, rows.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
        });
}

std::vector<uint8_t> MakeTablesOnlyStream() {
    picture_writers::JpegMemoryEncoder encoder(8, 8, 3, JCS_RGB);
    // libjpeg accepts this call only before compression starts, so no rows are written first.
    jpeg_write_tables(&encoder.info);
    return encoder.Take();
}

std::vector<jpeg_scan_info> OneScanPerComponent() {
    std::vector<jpeg_scan_info> scans;
    // Covering coefficients 0 to 63 with no successive approximation keeps each scan sequential.
    for (int c = 0; c < 3; ++c) scans.push_back({1, {c}, 0, DCTSIZE2 - 1, 0, 0});
    return scans;
}

std::vector<jpeg_scan_info> GreyScans(int count) {
    std::vector<jpeg_scan_info> scans;
    // Above 64, the DC scan is split: its first pass leaves out the lowest bit and the second adds
    // it. With the 63 AC scans that makes 65, otherwise 64.
    if (count > DCTSIZE2) {
        scans.push_back({1, {0}, 0, 0, 0, 1});
        scans.push_back({1, {0}, 0, 0, 1, 0});
    } else {
        scans.push_back({1, {0}, 0, 0, 0, 0});
    }
    for (int k = 1; k < DCTSIZE2; ++k) scans.push_back({1, {0}, k, k, 0, 0});
    return scans;
}

namespace {

// Offset of the first segment of the given marker, or of its FF byte; 0 when there is none.
// Walks the segments of the header, which all carry a length.
size_t FindSegment(const std::vector<uint8_t>& stream, uint8_t marker) {
    size_t at = 2;  // after SOI
    while (at + 4 <= stream.size() && stream[at] == 0xFF) {
        if (stream[at + 1] == marker) return at;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // leads to 20.
        at += 2 + (static_cast<size_t>(stream[at + 2]) << 8 | stream[at + 3]);
    }
    return 0;
}

}  // namespace

size_t ScanDataStart(const std::vector<uint8_t>& stream) {
    const size_t sos = FindSegment(stream, 0xDA);
    // The stream must contain an SOS. With one component its length is 8, so the data starts 10
    // bytes after the marker.
    return sos + 2 + (static_cast<size_t>(stream[sos + 2]) << 8 | stream[sos + 3]);
}

std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> stream, unsigned width,
                                      unsigned height) {
    size_t frame = FindSegment(stream, 0xC0);
    // The frame must be SOF0 or SOF2, the Huffman-coded baseline and progressive kinds.
    if (frame == 0) frame = FindSegment(stream, 0xC2);
    // FF Cn, length (2), precision (1), height (2), width (2)
    stream[frame + 5] = static_cast<uint8_t>(height >> 8);
    stream[frame + 6] = static_cast<uint8_t>(height);
    stream[frame + 7] = static_cast<uint8_t>(width >> 8);
    stream[frame + 8] = static_cast<uint8_t>(width);
    return stream;
}

}  // namespace fixtures
