// CWaveSound: the WAV reader. It holds one RIFF WAVE file open through mmio with the file's
// format record and its "data" chunk, and reads the samples in blocks. It is the base of the
// DirectSound channels, so each sound player carries one reader, and the file that the reader
// holds open is the player's current sound.
//
// The file as the reader uses it: a RIFF chunk of form type "WAVE" whose sub-chunks (id, 32-bit
// size, data, a pad byte after odd data) include, anywhere and in any order, "fmt " (the 16
// bytes of PCMWAVEFORMAT; for a tag other than PCM, in a chunk of 18 bytes or more, an extra-byte
// count and that many bytes) and "data" (the samples, handed on as they are).
#pragma once

#include <cstdint>

#include "SoundBase.h"

class CWaveSound : public CSoundBase {
  public:
    CWaveSound() = default;
    ~CWaveSound() override;

    // Makes the file the current sound, positioned at its first sample: 0 or E_FAIL. A file
    // that cannot be opened or whose format cannot be read leaves nothing open (after a
    // message); a file without a "data" chunk stays open with its format read.
    HRESULT OpenWave(const char* fileName);
    // Opens the file and reads its format; shows the reader's messages ("WaveSound").
    HRESULT OpenWaveFile(const char* fileName, HMMIO* file, WAVEFORMATEX** format,
                         MMCKINFO* riffChunk);
    // Descends into the RIFF chunk, checks its form type and reads the "fmt " chunk into a new
    // record of 18 bytes plus its extra bytes; on failure no record is left.
    static HRESULT ReadWaveFormat(HMMIO file, MMCKINFO* riffChunk, WAVEFORMATEX** format);
    // Goes back to the first sample: the whole data size is remaining again.
    HRESULT RewindWave();
    // Finds the "data" chunk inside the RIFF chunk and stands at its first byte; a failed
    // search leaves an empty record.
    static HRESULT FindDataChunk(HMMIO file, MMCKINFO* dataChunk, const MMCKINFO* riffChunk);
    HRESULT ReadWave(uint32_t size, uint8_t* destination, uint32_t* count);
    // Copies up to size bytes (at most what remains of the chunk) through the file's buffer;
    // the remaining size goes down by that amount first, and a file that ends early fails.
    static HRESULT ReadWaveData(HMMIO file, uint32_t size, uint8_t* destination,
                                MMCKINFO* dataChunk, uint32_t* count);
    // The data chunk's remaining size: the whole size after a rewind, less every byte read.
    uint32_t GetWaveSize() const { return m_dataChunk.cksize; }
    // Right after RewindWave: the bytes of the data chunk that the file really holds, which
    // may be fewer than its stated size.
    uint32_t GetWaveBytesHeld() const { return ChunkBytesHeld(m_file, m_dataChunk, nullptr); }
    // Samples per second of the format; 0 while no format is read.
    uint32_t GetWaveSampleRate() const { return m_format ? m_format->nSamplesPerSec : 0; }
    // Closes the file and forgets its chunks; the format record stays.
    HRESULT CloseWaveFile();
    // Closes the file and frees the format record.
    void CloseWave();

    // The bytes of a chunk's data that really lie within its parent and the file: its stated
    // size, cut at the parent's end and the file's end. The file's position is kept.
    static uint32_t ChunkBytesHeld(HMMIO file, const MMCKINFO& chunk, const MMCKINFO* parent);

    WAVEFORMATEX* GetFormat() const { return m_format; }
    HMMIO GetFile() const { return m_file; }

  private:
    WAVEFORMATEX* m_format = nullptr;
    HMMIO m_file = nullptr;
    MMCKINFO m_dataChunk{};
    MMCKINFO m_riffChunk{};
};
