// Any file given to the WAV reader: it opens or fails with E_FAIL, its format record is as long
// as it says, and reading the samples in blocks, rewinding and reading again stays inside the
// file, the record and the destination.
#include <PlatformTesting.h>

#include <cstdint>
#include <vector>

#include "FuzzFile.h"
#include "WaveSound.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Reads every byte of the format record, its extra bytes included.
void TouchFormat(const WAVEFORMATEX& format) {
    const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(&format);
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < sizeof(WAVEFORMATEX) + format.cbSize; ++i) sum = sum + bytes[i];
}

// Reads the samples in blocks until the chunk or the file ends; the remaining size goes down
// by exactly the bytes asked for.
void ReadAll(CWaveSound& reader, uint32_t block) {
    std::vector<uint8_t> buffer(block);
    for (;;) {
        const uint32_t before = reader.GetWaveSize();
        uint32_t count = 1;
        const HRESULT result = reader.ReadWave(block, buffer.data(), &count);
        const uint32_t taken = before < block ? before : block;
        Check(reader.GetWaveSize() == before - taken);
        if (result != S_OK) {
            Check(result == E_FAIL && count == 0);
            return;
        }
        Check(count == taken);
        if (count == 0) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* const path = fuzzing::WriteInput(data, size);
    CWaveSound reader;
    const HRESULT result = reader.OpenWave(path);
    Check(result == S_OK || result == E_FAIL);
    // Without a format there is no file; with a file, the format is there.
    Check(reader.GetFormat() != nullptr || reader.GetFile() == nullptr);
    if (reader.GetFormat()) TouchFormat(*reader.GetFormat());
    if (result == S_OK) {
        const uint32_t whole = reader.GetWaveSize();
        ReadAll(reader, 4096);
        Check(reader.RewindWave() == S_OK && reader.GetWaveSize() == whole);
        ReadAll(reader, 7);
    }
    reader.CloseWave();
    Check(reader.GetFile() == nullptr && reader.GetFormat() == nullptr &&
          reader.GetWaveSize() == 0);
    dvtest::ClearMessageBoxLog();
    return 0;
}
