// The WAV reader: a RIFF WAVE file through mmio's buffered reader and chunk descent.
#include "WaveSound.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char* kCaption = "WaveSound";
constexpr const char* kOpenFailedText = "파일 열기에 실패했습니다. 파일이 없거나 사용중입니다.";
constexpr const char* kDataFailedText = "데이터 열기에 실패했습니다.";

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFormatChunk = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kDataChunk = mmioFOURCC('d', 'a', 't', 'a');

// A format record of 18 bytes and `extra` bytes behind it, zero-filled; null when out of memory.
WAVEFORMATEX* NewFormat(uint16_t extra) {
    // The record is allocated as bytes because the extra data lies directly behind the structure:
    // 22 extra bytes make a block of 40.
    uint8_t* const bytes = new (std::nothrow) uint8_t[sizeof(WAVEFORMATEX) + extra]();
    return bytes ? new (bytes) WAVEFORMATEX{} : nullptr;
}

void FreeFormat(WAVEFORMATEX* format) {
    // Freed as the byte array it was allocated as. A null record is allowed, which CloseWave
    // relies on when no sound is open.
    delete[] reinterpret_cast<uint8_t*>(format);
}

}  // namespace

CWaveSound::~CWaveSound() {
    CloseWave();
}

HRESULT CWaveSound::OpenWave(const char* fileName) {
    // The previous sound is closed first, so it is gone even when the new file cannot be opened.
    CloseWave();
    const HRESULT opened = OpenWaveFile(fileName, &m_file, &m_format, &m_riffChunk);
    if (FAILED(opened)) return opened;
    const HRESULT rewound = RewindWave();
    if (FAILED(rewound)) return rewound;
    return S_OK;
}

HRESULT CWaveSound::OpenWaveFile(const char* fileName, HMMIO* file, WAVEFORMATEX** format,
                                 MMCKINFO* riffChunk) {
    *file = mmioOpenA(fileName, nullptr, MMIO_ALLOCBUF);
    if (!*file) {
        ShowError(0, kOpenFailedText, kCaption);
        return E_FAIL;
    }
    const HRESULT read = ReadWaveFormat(*file, riffChunk, format);
    if (FAILED(read)) {
        // The format is already null after a failed read, so clearing the handle and the chunk
        // leaves the caller with nothing to close or free.
        mmioClose(*file, 0);
        *file = nullptr;
        *riffChunk = MMCKINFO{};
        ShowError(0, kDataFailedText, kCaption);
        return read;
    }
    return S_OK;
}

HRESULT CWaveSound::ReadWaveFormat(HMMIO file, MMCKINFO* riffChunk, WAVEFORMATEX** format) {
    *format = nullptr;
    if (mmioDescend(file, riffChunk, nullptr, 0) != MMSYSERR_NOERROR) return E_FAIL;
    if (riffChunk->ckid != FOURCC_RIFF || riffChunk->fccType != kWave) return E_FAIL;

    MMCKINFO formatChunk{};
    formatChunk.ckid = kFormatChunk;
    if (mmioDescend(file, &formatChunk, riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        return E_FAIL;
    }
    // The 16 fixed bytes are the least that a format chunk must hold; a longer chunk is accepted.
    if (formatChunk.cksize < sizeof(PCMWAVEFORMAT)) return E_FAIL;
    PCMWAVEFORMAT fields;
    if (mmioRead(file, reinterpret_cast<HPSTR>(&fields), sizeof(fields)) != sizeof(fields)) {
        return E_FAIL;
    }

    // Only a format other than PCM, in a chunk with room for the count, has extra bytes; the
    // count must fit in what the chunk really holds behind it.
    WORD extra = 0;
    if (fields.wf.wFormatTag != WAVE_FORMAT_PCM && formatChunk.cksize >= sizeof(WAVEFORMATEX)) {
        if (mmioRead(file, reinterpret_cast<HPSTR>(&extra), sizeof(extra)) != sizeof(extra)) {
            return E_FAIL;
        }
        const uint32_t held = ChunkBytesHeld(file, formatChunk, riffChunk);
        // A chunk that holds 40 bytes has room for 22 extra: a count of 22 passes and 23 is
        // refused. The first test keeps the unsigned subtraction from wrapping.
        if (held < sizeof(WAVEFORMATEX) || extra > held - sizeof(WAVEFORMATEX)) return E_FAIL;
    }
    WAVEFORMATEX* const record = NewFormat(extra);
    if (!record) return E_FAIL;
    // The 16 bytes read fill everything except cbSize, which a PCM chunk may lack, so that field
    // is set separately.
    std::memcpy(record, &fields, sizeof(fields));
    record->cbSize = extra;
    if (extra > 0 && mmioRead(file, reinterpret_cast<HPSTR>(record + 1), extra) != extra) {
        FreeFormat(record);
        return E_FAIL;
    }
    // Leaves the format chunk, skipping any bytes not read. The record has not been handed out
    // yet, so a failure must free it here.
    if (mmioAscend(file, &formatChunk, 0) != MMSYSERR_NOERROR) {
        FreeFormat(record);
        return E_FAIL;
    }
    *format = record;
    return S_OK;
}

HRESULT CWaveSound::RewindWave() {
    return FindDataChunk(m_file, &m_dataChunk, &m_riffChunk);
}

HRESULT CWaveSound::FindDataChunk(HMMIO file, MMCKINFO* dataChunk, const MMCKINFO* riffChunk) {
    *dataChunk = MMCKINFO{};
    // The RIFF data begins with the 4-byte form type, so in a file with its RIFF header at 0 the
    // data offset is 8 and the first chunk lies at 12. The sum is 64-bit so that a large offset
    // cannot wrap.
    const int64_t firstChunk = static_cast<int64_t>(riffChunk->dwDataOffset) + 4;
    if (firstChunk > INT32_MAX || mmioSeek(file, static_cast<LONG>(firstChunk), SEEK_SET) == -1) {
        return E_FAIL;
    }
    // The search works on a local copy, so a failure leaves the caller's chunk empty, with size 0.
    MMCKINFO found{};
    found.ckid = kDataChunk;
    if (mmioDescend(file, &found, riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return E_FAIL;
    *dataChunk = found;
    return S_OK;
}

HRESULT CWaveSound::ReadWave(uint32_t size, uint8_t* destination, uint32_t* count) {
    return ReadWaveData(m_file, size, destination, &m_dataChunk, count);
}

HRESULT CWaveSound::ReadWaveData(HMMIO file, uint32_t size, uint8_t* destination,
                                 MMCKINFO* dataChunk, uint32_t* count) {
    *count = 0;
    MMIOINFO info;
    if (mmioGetInfo(file, &info, 0) != MMSYSERR_NOERROR) return E_FAIL;
    // The chunk size serves as the count of bytes left: from a chunk of 1000, two reads of 600
    // deliver 600 and then 400.
    const uint32_t wanted = std::min(size, dataChunk->cksize);
    dataChunk->cksize -= wanted;
    // Whole runs of the buffer at a time; an empty buffer after a refill is the file's end.
    uint32_t copied = 0;
    while (copied < wanted) {
        if (info.pchNext >= info.pchEndRead) {
            if (mmioAdvance(file, &info, MMIO_READ) != MMSYSERR_NOERROR) return E_FAIL;
            if (info.pchNext >= info.pchEndRead) return E_FAIL;
        }
        const uint32_t run = std::min<uint32_t>(
            wanted - copied, static_cast<uint32_t>(info.pchEndRead - info.pchNext));
        std::memcpy(destination + copied, info.pchNext, run);
        info.pchNext += run;
        copied += run;
    }
    // Hands the moved read pointer back to mmio; without this the next read would start from the
    // old place. The count is set only after this, so a failed read reports 0 although some bytes
    // may have been copied.
    if (mmioSetInfo(file, &info, 0) != MMSYSERR_NOERROR) return E_FAIL;
    *count = wanted;
    return S_OK;
}

// The format record stays valid after this call; CloseWave frees it as well.
HRESULT CWaveSound::CloseWaveFile() {
    if (m_file) {
        mmioClose(m_file, 0);
        m_file = nullptr;
    }
    // The chunks belong to the file: no size of it may outlive it.
    m_dataChunk = MMCKINFO{};
    m_riffChunk = MMCKINFO{};
    return S_OK;
}

void CWaveSound::CloseWave() {
    CloseWaveFile();
    FreeFormat(m_format);
    m_format = nullptr;
}

// Measures the file by seeking to its end and then puts the position back, so the caller can go on
// reading. If a seek fails the answer is 0.
uint32_t CWaveSound::ChunkBytesHeld(HMMIO file, const MMCKINFO& chunk, const MMCKINFO* parent) {
    const LONG position = mmioSeek(file, 0, SEEK_CUR);
    const LONG length = position == -1 ? -1 : mmioSeek(file, 0, SEEK_END);
    if (length == -1 || mmioSeek(file, position, SEEK_SET) == -1) return 0;
    int64_t end = static_cast<int64_t>(chunk.dwDataOffset) + chunk.cksize;
    if (parent) end = std::min(end, static_cast<int64_t>(parent->dwDataOffset) + parent->cksize);
    // A chunk at offset 20 that states 100 bytes in a file of 80 holds only 60. A chunk that
    // starts at or behind the end holds 0.
    end = std::min<int64_t>(end, length);
    return end > chunk.dwDataOffset ? static_cast<uint32_t>(end - chunk.dwDataOffset) : 0;
}
