// The WAV reader over files written here: the layouts it opens and the format records it makes,
// the ones it refuses with their messages, every cut of a small file, block reads across the
// data's end, rewinding, and what closing leaves behind.
#include <gtest/gtest.h>

#include <PlatformTesting.h>
#include <windows.h>
#include <mmreg.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "WaveSound.h"
#include "WaveWriters.h"

namespace {

namespace ww = wave_writers;

constexpr char kCaption[] = "WaveSound";
constexpr char kOpenFailed[] = "파일 열기에 실패했습니다. 파일이 없거나 사용중입니다.";
constexpr char kDataFailed[] = "데이터 열기에 실패했습니다.";

const ww::Format kMono8{WAVE_FORMAT_PCM, 1, 11025, 8};
const ww::Format kStereo16{WAVE_FORMAT_PCM, 2, 22050, 16};
constexpr WORD kFloatTag = 3;  // 32-bit float samples: a tag other than PCM

// Files of the folder that the process holds open, so a test can tell that a failure left
// none behind.
int OpenFilesUnder(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with(folder.string())) ++count;
    }
    return count;
}

// The one message shown since the last check, or "" when none was.
std::string TakeMessage() {
    const std::vector<dvtest::MessageBoxEntry> log = dvtest::MessageBoxLog();
    dvtest::ClearMessageBoxLog();
    if (log.empty()) return "";
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, kCaption);
    return log[0].text;
}

ww::Bytes ReadAll(CWaveSound& reader, uint32_t block, HRESULT* last = nullptr) {
    ww::Bytes out;
    std::vector<uint8_t> buffer(block);
    for (;;) {
        uint32_t count = 0;
        const HRESULT result = reader.ReadWave(block, buffer.data(), &count);
        if (last) *last = result;
        if (result != S_OK || count == 0) return out;
        out.insert(out.end(), buffer.begin(), buffer.begin() + count);
    }
}

class WaveSoundTest : public ::testing::Test {
  protected:
    void SetUp() override { dvtest::ResetPlatform(); }
    std::string Write(const ww::Bytes& bytes, const std::string& name = "sound.wav") {
        scratch_.Write(name, bytes);
        return scratch_.Path(name);
    }
    fixtures::ScratchFolder scratch_;
};

// The format fields that a case expects; the record's bytes behind its first 18 are `extra`.
struct Expected {
    WORD tag, channels;
    DWORD rate;
    WORD bits;
    ww::Bytes extra;
};

TEST_F(WaveSoundTest, OpensEveryCommonLayoutAndReadsItsFormat) {
    const ww::Bytes samples = ww::Samples(30);
    const ww::Bytes extra32 = ww::Samples(32, 5);
    const ww::Bytes extensible = ww::ExtensibleExtra(12, 0x3, WAVE_FORMAT_PCM);
    const ww::Format adpcm{2, 1, 22050, 4};
    const ww::Format floats{kFloatTag, 1, 8000, 32};
    const ww::Format wide{WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16};
    const ww::Bytes data = ww::Chunk("data", samples);
    struct Case {
        const char* name;
        ww::Bytes file;
        Expected format;
    };
    // clang-format off
    const Case cases[] = {
        {"PCM 8-bit mono, 16-byte fmt", ww::PcmWave(kMono8, samples), {1, 1, 11025, 8, {}}},
        {"PCM 16-bit stereo, 16-byte fmt", ww::PcmWave(kStereo16, samples), {1, 2, 22050, 16, {}}},
        // A PCM format reads no count: the two bytes behind the fields are skipped.
        {"PCM, 18-byte fmt", ww::Riff({ww::Chunk("fmt ", ww::FormatWithExtra(kStereo16, {})), data}),
         {1, 2, 22050, 16, {}}},
        {"PCM, 18-byte fmt with a stray count",
         ww::Riff({ww::Chunk("fmt ", [&] { auto f = ww::FormatFields(kMono8); ww::AppendLittleEndian(f, 0x1234, 2); return f; }()), data}),
         {1, 1, 11025, 8, {}}},
        {"32 extra bytes", ww::Riff({ww::Chunk("fmt ", ww::FormatWithExtra(adpcm, extra32)), data}),
         {2, 1, 22050, 4, extra32}},
        {"extensible, 40-byte fmt", ww::Riff({ww::Chunk("fmt ", ww::FormatWithExtra(wide, extensible)), data}),
         {WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16, extensible}},
        // Not PCM, but no room for a count: no extra bytes.
        {"float, 16-byte fmt", ww::Riff({ww::Chunk("fmt ", ww::FormatFields(floats)), data}),
         {kFloatTag, 1, 8000, 32, {}}},
        {"odd chunks with pad bytes",
         ww::Riff({ww::Chunk("junk", ww::Samples(3)), ww::Chunk("fmt ", ww::FormatWithExtra(adpcm, ww::Samples(3, 2))),
                   ww::Chunk("LIST", {'I', 'N', 'F', 'O', 'x'}), data}),
         {2, 1, 22050, 4, ww::Samples(3, 2)}},
        {"data before fmt", ww::Riff({data, ww::Chunk("fmt ", ww::FormatFields(kStereo16))}),
         {1, 2, 22050, 16, {}}},
        {"fmt chunk larger than its fields", ww::Riff({ww::Chunk("fmt ", [&] { auto f = ww::FormatFields(kMono8); ww::AppendBytes(f, ww::Samples(9)); return f; }()), data}),
         {1, 1, 11025, 8, {}}},
        {"RIFF size beyond the file", ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8)), data}, "WAVE", 0xFFFFFFF0),
         {1, 1, 11025, 8, {}}},
    };
    // clang-format on
    CWaveSound reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(reader.OpenWave(Write(c.file).c_str()), S_OK);
        EXPECT_EQ(TakeMessage(), "");
        const WAVEFORMATEX* const f = reader.GetFormat();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->wFormatTag, c.format.tag);
        EXPECT_EQ(f->nChannels, c.format.channels);
        EXPECT_EQ(f->nSamplesPerSec, c.format.rate);
        EXPECT_EQ(f->wBitsPerSample, c.format.bits);
        EXPECT_EQ(f->nBlockAlign, c.format.channels * ((c.format.bits + 7) / 8));
        EXPECT_EQ(f->cbSize, c.format.extra.size());
        const uint8_t* const behind = reinterpret_cast<const uint8_t*>(f) + sizeof(WAVEFORMATEX);
        EXPECT_EQ(ww::Bytes(behind, behind + f->cbSize), c.format.extra);
        EXPECT_EQ(reader.GetWaveSampleRate(), c.format.rate);
        EXPECT_EQ(reader.GetWaveSize(), samples.size());
        EXPECT_EQ(ReadAll(reader, 11), samples);
    }

    // The extensible record reads as one.
    ASSERT_EQ(reader.OpenWave(Write(cases[5].file).c_str()), S_OK);
    const auto* const x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(reader.GetFormat());
    EXPECT_EQ(x->Samples.wValidBitsPerSample, 12);
    EXPECT_EQ(x->dwChannelMask, static_cast<DWORD>(SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT));
    EXPECT_TRUE(IsEqualGUID(x->SubFormat, KSDATAFORMAT_SUBTYPE_PCM));
}

TEST_F(WaveSoundTest, RefusesWhatItCannotReadWithItsMessages) {
    const ww::Bytes data = ww::Chunk("data", ww::Samples(8));
    const ww::Format adpcm{2, 1, 22050, 4};
    struct Case {
        const char* name;
        ww::Bytes file;  // empty: no file at all
        const char* message;
        bool leftOpen;
    };
    // clang-format off
    const Case cases[] = {
        {"missing file", {}, kOpenFailed, false},
        {"one byte", {0}, kDataFailed, false},
        {"not RIFF", [&] { auto f = ww::PcmWave(kMono8, ww::Samples(8)); f[3] = 'X'; return f; }(), kDataFailed, false},
        {"another form type", ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8)), data}, "AVI "), kDataFailed, false},
        {"no fmt", ww::Riff({data}), kDataFailed, false},
        {"14-byte fmt", ww::Riff({ww::Chunk("fmt ", ww::Bytes(14, 1)), data}), kDataFailed, false},
        {"fmt outside the RIFF chunk", ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8)), data}, "WAVE", 4), kDataFailed, false},
        // The count asks for more than the chunk holds, by its size or by the file's end.
        {"count beyond the chunk", ww::Riff({ww::Chunk("fmt ", [&] { auto f = ww::FormatWithExtra(adpcm, ww::Samples(4)); f[16] = 5; return f; }()), data}),
         kDataFailed, false},
        {"count beyond the file", [&] { auto f = ww::Riff({ww::Chunk("fmt ", ww::FormatWithExtra(adpcm, ww::Samples(20)))}); f.resize(f.size() - 4); return f; }(),
         kDataFailed, false},
        {"fmt data cut by the file's end", [&] { auto f = ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8))}); f.resize(f.size() - 1); return f; }(),
         kDataFailed, false},
        // The format is read, but no samples are found: no message, the file stays open.
        {"no data", ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8))}), "", true},
        {"data behind the RIFF chunk", [&] { auto f = ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8))}); ww::AppendBytes(f, data); return f; }(),
         "", true},
        {"data behind a chunk too large for the file",
         ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8)), ww::Chunk("big ", {1, 2}, {0x10000}), data}), "", true},
        {"data header cut by the file's end", [&] { auto f = ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8)), data}); f.resize(f.size() - 12); return f; }(),
         "", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWaveSound reader;
        const std::string path = c.file.empty() ? scratch_.Path("missing.wav") : Write(c.file);
        EXPECT_EQ(reader.OpenWave(path.c_str()), E_FAIL);
        EXPECT_EQ(TakeMessage(), c.message);
        EXPECT_EQ(reader.GetFile() != nullptr, c.leftOpen);
        EXPECT_EQ(reader.GetFormat() != nullptr, c.leftOpen);
        EXPECT_EQ(reader.GetWaveSize(), 0u);
        uint32_t count = 1;
        uint8_t byte;
        // With the file open there is nothing left to read; without one the read fails.
        EXPECT_EQ(reader.ReadWave(1, &byte, &count), c.leftOpen ? S_OK : E_FAIL);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(OpenFilesUnder(scratch_.Root()), c.leftOpen ? 1 : 0);
        reader.CloseWave();
        EXPECT_EQ(OpenFilesUnder(scratch_.Root()), 0);
    }
}

// Every cut of a small file: cut before the format's end it is refused with the data message;
// cut before the data header's end it opens no samples; cut in the samples it opens with the
// stated size and the read fails once the file runs out.
TEST_F(WaveSoundTest, EveryCutOfASmallFileFailsWhereItEnds) {
    const ww::Bytes samples = ww::Samples(6);
    const ww::Bytes whole = ww::PcmWave(kStereo16, samples);
    ASSERT_EQ(whole.size(), 50u);  // RIFF 0-12, fmt 12-36, data header 36-44, samples 44-50
    for (size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        CWaveSound reader;
        const std::string path = Write(ww::Bytes(whole.begin(), whole.begin() + length));
        const HRESULT opened = reader.OpenWave(path.c_str());
        EXPECT_EQ(TakeMessage(), length < 36 ? kDataFailed : "");
        EXPECT_EQ(reader.GetFormat() != nullptr, length >= 36);
        if (length < 44) {
            EXPECT_EQ(opened, E_FAIL);
            EXPECT_EQ(reader.GetWaveSize(), 0u);
            continue;
        }
        ASSERT_EQ(opened, S_OK);
        EXPECT_EQ(reader.GetWaveSize(), 6u);
        uint8_t buffer[6] = {};
        uint32_t count = 9;
        const HRESULT read = reader.ReadWave(sizeof(buffer), buffer, &count);
        EXPECT_EQ(read, length == whole.size() ? S_OK : E_FAIL);
        EXPECT_EQ(count, length == whole.size() ? 6u : 0u);
        EXPECT_EQ(reader.GetWaveSize(), 0u);
    }
    EXPECT_EQ(OpenFilesUnder(scratch_.Root()), 0);
}

TEST_F(WaveSoundTest, ReadsBlocksAcrossTheDataEndAndRewinds) {
    CWaveSound reader;
    const ww::Bytes sixty = ww::Samples(60);
    // A chunk after the samples, so reading past them would show.
    const ww::Bytes file =
        ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8)), ww::Chunk("data", sixty),
                  ww::Chunk("tail", ww::Samples(40, 9))});
    ASSERT_EQ(reader.OpenWave(Write(file).c_str()), S_OK);
    std::vector<uint8_t> buffer(100, 0xEE);
    uint32_t count = 0;
    ASSERT_EQ(reader.ReadWave(100, buffer.data(), &count), S_OK);
    EXPECT_EQ(count, 60u);
    EXPECT_EQ(reader.GetWaveSize(), 0u);
    EXPECT_EQ(ww::Bytes(buffer.begin(), buffer.begin() + 60), sixty);
    EXPECT_EQ(buffer[60], 0xEE);
    ASSERT_EQ(reader.ReadWave(100, buffer.data(), &count), S_OK);
    EXPECT_EQ(count, 0u);

    ASSERT_EQ(reader.RewindWave(), S_OK);
    EXPECT_EQ(reader.GetWaveSize(), 60u);
    ASSERT_EQ(reader.ReadWave(25, buffer.data(), &count), S_OK);
    EXPECT_EQ(reader.GetWaveSize(), 35u);
    ASSERT_EQ(reader.RewindWave(), S_OK);
    EXPECT_EQ(ReadAll(reader, 7), sixty);

    // Samples many times the size of mmio's buffer come through its refills whole.
    const ww::Bytes large = ww::Samples(70001, 3);
    ASSERT_EQ(reader.OpenWave(Write(ww::PcmWave(kStereo16, large), "large.wav").c_str()), S_OK);
    EXPECT_EQ(ReadAll(reader, 3000), large);
    ASSERT_EQ(reader.RewindWave(), S_OK);
    EXPECT_EQ(ReadAll(reader, 70001), large);
}

TEST_F(WaveSoundTest, DataLargerThanTheFileFailsOnceTheFileRunsOut) {
    CWaveSound reader;
    const ww::Bytes held = ww::Samples(10);
    const std::string path = Write(
        ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8)), ww::Chunk("data", held, {1000})}));
    ASSERT_EQ(reader.OpenWave(path.c_str()), S_OK);
    EXPECT_EQ(reader.GetWaveSize(), 1000u);
    uint8_t buffer[100];
    uint32_t count = 0;
    ASSERT_EQ(reader.ReadWave(4, buffer, &count), S_OK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(reader.ReadWave(100, buffer, &count), E_FAIL);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(reader.GetWaveSize(), 896u);  // the whole request was taken off
    EXPECT_EQ(ww::Bytes(buffer, buffer + 6), ww::Bytes(held.begin() + 4, held.end()));
}

// Nothing of a closed or failed file stays behind: no size to allocate for, nothing to read,
// no rewind that succeeds.
TEST_F(WaveSoundTest, ClosingAndFailedOpensLeaveNoStaleChunk) {
    const std::string first = Write(ww::PcmWave(kStereo16, ww::Samples(40)), "first.wav");
    CWaveSound reader;
    uint8_t buffer[40];
    uint32_t count = 0;
    const auto expectNothingToRead = [&] {
        EXPECT_EQ(reader.GetWaveSize(), 0u);
        EXPECT_EQ(reader.RewindWave(), E_FAIL);
        EXPECT_EQ(reader.GetWaveSize(), 0u);
        count = 1;
        EXPECT_EQ(reader.ReadWave(sizeof(buffer), buffer, &count), E_FAIL);
        EXPECT_EQ(count, 0u);
    };

    ASSERT_EQ(reader.OpenWave(first.c_str()), S_OK);
    EXPECT_EQ(reader.CloseWaveFile(), S_OK);
    EXPECT_EQ(reader.GetFile(), nullptr);
    EXPECT_NE(reader.GetFormat(), nullptr);  // the format stays until CloseWave
    expectNothingToRead();

    ASSERT_EQ(reader.OpenWave(first.c_str()), S_OK);
    EXPECT_EQ(reader.OpenWave(scratch_.Path("missing.wav").c_str()), E_FAIL);
    EXPECT_EQ(TakeMessage(), kOpenFailed);
    EXPECT_EQ(reader.GetFormat(), nullptr);
    expectNothingToRead();

    // A file without samples keeps its format; the sizes of the previous file are gone.
    ASSERT_EQ(reader.OpenWave(first.c_str()), S_OK);
    const std::string silent =
        Write(ww::Riff({ww::Chunk("fmt ", ww::FormatFields(kMono8))}), "silent.wav");
    EXPECT_EQ(reader.OpenWave(silent.c_str()), E_FAIL);
    EXPECT_EQ(TakeMessage(), "");
    EXPECT_EQ(reader.GetWaveSampleRate(), 11025u);
    EXPECT_EQ(reader.GetWaveSize(), 0u);
    EXPECT_EQ(reader.RewindWave(), E_FAIL);

    // A rewind that finds no samples any more (the file was cut on disk) leaves no size.
    const std::string cut = Write(
        ww::Riff({ww::Chunk("junk", ww::Samples(10000)),
                  ww::Chunk("fmt ", ww::FormatFields(kMono8)), ww::Chunk("data", ww::Samples(40))}),
        "cut.wav");
    ASSERT_EQ(reader.OpenWave(cut.c_str()), S_OK);
    EXPECT_EQ(reader.GetWaveSize(), 40u);
    std::filesystem::resize_file(cut, 100);
    EXPECT_EQ(reader.RewindWave(), E_FAIL);
    EXPECT_EQ(reader.GetWaveSize(), 0u);

    // Closing twice, and reading a closed reader's rate, does nothing.
    EXPECT_EQ(OpenFilesUnder(scratch_.Root()), 1);
    reader.CloseWave();
    reader.CloseWave();
    EXPECT_EQ(reader.GetFormat(), nullptr);
    EXPECT_EQ(reader.GetWaveSampleRate(), 0u);
    EXPECT_EQ(OpenFilesUnder(scratch_.Root()), 0);
    EXPECT_EQ(TakeMessage(), "");
}

}  // namespace
