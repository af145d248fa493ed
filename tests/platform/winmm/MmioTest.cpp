// Multimedia file I/O: opening by Windows path, buffered and direct reads, seeks, the buffer
// walk of mmioGetInfo/mmioAdvance/mmioSetInfo, and chunk descent and ascent over RIFF files
// written here, with sizes that run past their parent or the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "WaveWriters.h"

namespace {

namespace ww = wave_writers;

FOURCC Id(const char* text) {
    return mmioFOURCC(text[0], text[1], text[2], text[3]);
}

LONG Position(HMMIO file) {
    return mmioSeek(file, 0, SEEK_CUR);
}

std::string ReadText(HMMIO file, LONG bytes) {
    std::string text(static_cast<size_t>(bytes), '\0');
    const LONG got = mmioRead(file, text.data(), bytes);
    text.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return text;
}

class MmioTest : public ::testing::Test {
  protected:
    HMMIO Open(const std::string& name, const ww::Bytes& bytes, DWORD flags = MMIO_ALLOCBUF) {
        scratch_.Write(name, bytes);
        return mmioOpenA(scratch_.Path(name).c_str(), nullptr, flags);
    }
    fixtures::ScratchFolder scratch_;
};

// RIFF "TEST" (offset 0, data at 8, 50 bytes): "odd " of 3 bytes with its pad byte (12), a
// LIST "INFO" (24) holding "name" (36), and "tail" (46); behind the RIFF chunk, "outs" (58).
ww::Bytes NestedFile() {
    const ww::Bytes list = [] {
        ww::Bytes data = {'I', 'N', 'F', 'O'};
        ww::AppendBytes(data, ww::Chunk("name", {'h', 'i'}));
        return data;
    }();
    ww::Bytes file = ww::Riff({ww::Chunk("odd ", {'a', 'b', 'c'}), ww::Chunk("LIST", list),
                               ww::Chunk("tail", {'w', 'x', 'y', 'z'})},
                              "TEST");
    ww::AppendBytes(file, ww::Chunk("outs", {'o', 'k'}));
    return file;
}

TEST_F(MmioTest, DescendsFindsAndAscendsThroughNestedChunks) {
    const HMMIO file = Open("nested.riff", NestedFile());
    ASSERT_NE(file, nullptr);

    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.cksize, 50u);
    EXPECT_EQ(riff.fccType, Id("TEST"));
    EXPECT_EQ(riff.dwDataOffset, 8u);
    EXPECT_EQ(Position(file), 12);  // behind the form type

    // Without flags: the chunk where the file stands. Ascending skips its pad byte.
    MMCKINFO odd{};
    ASSERT_EQ(mmioDescend(file, &odd, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(odd.ckid, Id("odd "));
    EXPECT_EQ(odd.cksize, 3u);
    EXPECT_EQ(odd.dwDataOffset, 20u);
    EXPECT_EQ(ReadText(file, 3), "abc");
    ASSERT_EQ(mmioAscend(file, &odd, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(Position(file), 24);

    MMCKINFO list{};
    list.fccType = Id("INFO");
    ASSERT_EQ(mmioDescend(file, &list, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
    EXPECT_EQ(list.ckid, FOURCC_LIST);
    EXPECT_EQ(list.dwDataOffset, 32u);
    EXPECT_EQ(Position(file), 36);
    MMCKINFO name{};
    name.ckid = Id("name");
    ASSERT_EQ(mmioDescend(file, &name, &list, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(name.dwDataOffset, 44u);
    EXPECT_EQ(ReadText(file, 2), "hi");
    ASSERT_EQ(mmioAscend(file, &list, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(Position(file), 46);

    // A search from the start of the RIFF data skips the odd chunk and the list.
    ASSERT_EQ(mmioSeek(file, 12, SEEK_SET), 12);
    MMCKINFO tail{};
    tail.ckid = Id("tail");
    ASSERT_EQ(mmioDescend(file, &tail, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(tail.dwDataOffset, 54u);
    EXPECT_EQ(ReadText(file, 4), "wxyz");

    // "outs" lies in the file but not in the RIFF chunk.
    ASSERT_EQ(mmioSeek(file, 12, SEEK_SET), 12);
    MMCKINFO outs{};
    outs.ckid = Id("outs");
    EXPECT_EQ(mmioDescend(file, &outs, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    ASSERT_EQ(mmioSeek(file, 58, SEEK_SET), 58);
    ASSERT_EQ(mmioDescend(file, &outs, nullptr, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(ReadText(file, 2), "ok");

    // A RIFF search matches the form type too.
    MMCKINFO form{};
    form.fccType = Id("WAVE");
    ASSERT_EQ(mmioSeek(file, 0, SEEK_SET), 0);
    EXPECT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
    form.fccType = Id("TEST");
    ASSERT_EQ(mmioSeek(file, 0, SEEK_SET), 0);
    EXPECT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(form.dwDataOffset, 8u);

    EXPECT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF | MMIO_FINDLIST), MMSYSERR_INVALFLAG);
    EXPECT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
}

// Sizes stated by the file are reported as they stand, but no walk or ascent goes past the
// parent chunk or the end of the file because of them.
TEST_F(MmioTest, StatedSizesNeverMoveThePositionPastTheParentOrTheFile) {
    struct Case {
        const char* name;
        ww::Bytes bytes;
    };
    const ww::Bytes data = ww::Chunk("data", {1, 2});
    const Case cases[] = {
        // A chunk claiming most of the address space hides what follows it.
        {"huge chunk", ww::Riff({ww::Chunk("big ", {9, 9}, {0x7FFFFFF0}), data})},
        {"largest size", ww::Riff({ww::Chunk("big ", {9, 9}, {0xFFFFFFFF}), data})},
        // The parent's stated end comes before the data chunk.
        {"short parent", ww::Riff({ww::Chunk("big ", {9, 9}), data}, "WAVE", 14)},
        // The header of the chunk sought is cut by the end of the file.
        {"cut header", [&] {
             ww::Bytes b = ww::Riff({ww::Chunk("big ", {9, 9}), data}, "WAVE", 0xFFFFFFF0);
             b.resize(b.size() - 7);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HMMIO file = Open("sizes.wav", c.bytes);
        ASSERT_NE(file, nullptr);
        MMCKINFO riff{};
        ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), MMSYSERR_NOERROR);
        MMCKINFO sought{};
        sought.ckid = Id("data");
        EXPECT_EQ(mmioDescend(file, &sought, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
        EXPECT_LE(Position(file), static_cast<LONG>(c.bytes.size()));

        // The oversized chunk is found with its stated size; ascending out of it stops at the
        // end of the file.
        ASSERT_EQ(mmioSeek(file, 12, SEEK_SET), 12);
        MMCKINFO big{};
        ASSERT_EQ(mmioDescend(file, &big, &riff, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(big.cksize, c.bytes[16] | c.bytes[17] << 8 | c.bytes[18] << 16 |
                                  static_cast<DWORD>(c.bytes[19]) << 24);
        ASSERT_EQ(mmioAscend(file, &big, 0), MMSYSERR_NOERROR);
        EXPECT_LE(Position(file), static_cast<LONG>(c.bytes.size()));
        mmioClose(file, 0);
    }

    // An odd last chunk whose pad byte is missing: the ascent ends at the end of the file.
    ww::Bytes unpadded = ww::Riff({ww::Chunk("odd ", {1, 2, 3}, {-1, false})});
    const HMMIO file = Open("unpadded.wav", unpadded);
    MMCKINFO riff{}, odd{};
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioDescend(file, &odd, &riff, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioAscend(file, &odd, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(Position(file), static_cast<LONG>(unpadded.size()));
    mmioClose(file, 0);
}

TEST_F(MmioTest, ReadsAndSeeksThroughTheBufferOrWithout) {
    const ww::Bytes bytes = ww::Samples(20000);
    for (const DWORD flags : {static_cast<DWORD>(MMIO_ALLOCBUF), static_cast<DWORD>(MMIO_READ)}) {
        SCOPED_TRACE(flags);
        const HMMIO file = Open("samples.bin", bytes, flags);
        ASSERT_NE(file, nullptr);
        // Small reads, a block straddling the buffer's end, a block larger than the buffer.
        ww::Bytes got;
        for (const LONG block : {3, 5000, 9000, 5997, 100}) {
            std::vector<uint8_t> part(static_cast<size_t>(block));
            const LONG read = mmioRead(file, reinterpret_cast<HPSTR>(part.data()), block);
            ASSERT_GE(read, 0);
            got.insert(got.end(), part.begin(), part.begin() + read);
        }
        EXPECT_EQ(got, bytes);
        EXPECT_EQ(ReadText(file, 10), "");

        EXPECT_EQ(mmioSeek(file, -10, SEEK_END), 19990);
        EXPECT_EQ(ReadText(file, 100).size(), 10u);
        EXPECT_EQ(mmioSeek(file, 5, SEEK_SET), 5);
        EXPECT_EQ(mmioSeek(file, 8190, SEEK_CUR), 8195);
        char byte = 0;
        ASSERT_EQ(mmioRead(file, &byte, 1), 1);
        EXPECT_EQ(static_cast<uint8_t>(byte), bytes[8195]);
        EXPECT_EQ(mmioSeek(file, -1, SEEK_SET), -1);
        EXPECT_EQ(mmioSeek(file, 0, 7), -1);
        EXPECT_EQ(mmioSeek(file, 30000, SEEK_SET), 30000);  // past the end: reads give nothing
        EXPECT_EQ(mmioRead(file, &byte, 1), 0);
        EXPECT_EQ(mmioRead(file, &byte, -1), -1);
        EXPECT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);

        EXPECT_EQ(mmioRead(file, &byte, 1), -1);
        EXPECT_EQ(mmioSeek(file, 0, SEEK_SET), -1);
        EXPECT_EQ(mmioClose(file, 0), MMSYSERR_INVALHANDLE);
    }
}

// The buffer walk that a reader of the samples does: bytes from pchNext to pchEndRead, a
// refill when they run out, the position handed back with mmioSetInfo.
TEST_F(MmioTest, WalksTheBufferDirectlyAndHandsThePositionBack) {
    const ww::Bytes bytes = ww::Samples(50);
    scratch_.Write("walk.bin", bytes);
    MMIOINFO open{};
    open.cchBuffer = 7;
    const HMMIO file = mmioOpenA(scratch_.Path("walk.bin").c_str(), &open, MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(open.wErrorRet, MMSYSERR_NOERROR);

    MMIOINFO info;
    ASSERT_EQ(mmioGetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.cchBuffer, 7);
    ww::Bytes walked;
    while (walked.size() < 45) {
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(file, &info, MMIO_READ), MMSYSERR_NOERROR);
            ASSERT_NE(info.pchNext, info.pchEndRead);
            EXPECT_EQ(info.lBufOffset, static_cast<LONG>(walked.size()));
        }
        walked.push_back(static_cast<uint8_t>(*info.pchNext++));
    }
    EXPECT_EQ(walked, ww::Bytes(bytes.begin(), bytes.begin() + 45));
    ASSERT_EQ(mmioSetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(Position(file), 45);
    EXPECT_EQ(ReadText(file, 10).size(), 5u);

    // At the end of the file a refill succeeds with an empty buffer.
    ASSERT_EQ(mmioGetInfo(file, &info, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioAdvance(file, &info, MMIO_READ), MMSYSERR_NOERROR);
    EXPECT_EQ(info.pchNext, info.pchEndRead);

    // A next pointer outside the bytes read is refused; so are writing and unbuffered walks.
    MMIOINFO wrong = info;
    wrong.pchNext = info.pchEndRead + 1;
    EXPECT_EQ(mmioSetInfo(file, &wrong, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(mmioAdvance(file, &wrong, MMIO_READ), MMSYSERR_INVALPARAM);
    EXPECT_EQ(mmioAdvance(file, nullptr, MMIO_WRITE), MMIOERR_CANNOTWRITE);
    mmioClose(file, 0);

    const HMMIO unbuffered = mmioOpenA(scratch_.Path("walk.bin").c_str(), nullptr, MMIO_READ);
    ASSERT_EQ(mmioGetInfo(unbuffered, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.pchBuffer, nullptr);
    EXPECT_EQ(mmioAdvance(unbuffered, &info, MMIO_READ), MMIOERR_UNBUFFERED);
    mmioClose(unbuffered, 0);
    EXPECT_EQ(mmioGetInfo(unbuffered, &info, 0), MMSYSERR_INVALHANDLE);
}

TEST_F(MmioTest, OpensWindowsPathsAndRefusesWhatItCannotDo) {
    std::filesystem::create_directories(scratch_.Root() / "Sound");
    scratch_.Write("Sound/Tone.WAV", {'R', 'I', 'F', 'F'});
    const std::string windowsPath = scratch_.Root().string() + "\\sound\\TONE.wav";
    const HMMIO file = mmioOpenA(windowsPath.c_str(), nullptr, MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadText(file, 4), "RIFF");
    mmioClose(file, 0);

    ASSERT_EQ(mkfifo(scratch_.Path("pipe.wav").c_str(), 0600), 0);
    struct Case {
        std::string name;
        DWORD flags;
        UINT error;
    };
    const Case cases[] = {
        {scratch_.Path("missing.wav"), MMIO_ALLOCBUF, MMIOERR_FILENOTFOUND},
        {scratch_.Path("Sound"), MMIO_ALLOCBUF, MMIOERR_ACCESSDENIED},
        {scratch_.Path("pipe.wav"), MMIO_ALLOCBUF, MMIOERR_ACCESSDENIED},  // without blocking
        {scratch_.Path("Sound/Tone.WAV"), MMIO_WRITE, MMSYSERR_NOTSUPPORTED},
        {scratch_.Path("Sound/Tone.WAV"), MMIO_CREATE | MMIO_READWRITE, MMSYSERR_NOTSUPPORTED},
        {"", MMIO_ALLOCBUF, MMIOERR_FILENOTFOUND},
    };
    for (const Case& c : cases) {
        MMIOINFO info{};
        EXPECT_EQ(mmioOpenA(c.name.c_str(), &info, c.flags), nullptr) << c.name;
        EXPECT_EQ(info.wErrorRet, c.error) << c.name;
    }
    EXPECT_EQ(mmioOpenA(nullptr, nullptr, MMIO_ALLOCBUF), nullptr);
}

}  // namespace
