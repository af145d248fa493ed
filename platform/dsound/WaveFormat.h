// The sample formats that buffers hold: integer PCM, 8 bits (unsigned) or 16 bits (signed),
// one or two channels, given as WAVE_FORMAT_PCM or as WAVE_FORMAT_EXTENSIBLE with the PCM
// sub-format.
#pragma once

#include <mmreg.h>

#include <cstdint>

namespace dvplatform {

struct PcmFormat {
    uint32_t rate = 0;  // frames per second
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint16_t blockAlign = 0;  // bytes per frame
};

// DS_OK with the format read; DSERR_BADFORMAT for a format that is not one of those above;
// DSERR_INVALIDPARAM for one whose fields contradict each other, or whose rate lies outside
// DSBFREQUENCY_MIN..DSBFREQUENCY_MAX.
HRESULT ReadPcmFormat(const WAVEFORMATEX& format, PcmFormat* out);

}  // namespace dvplatform
