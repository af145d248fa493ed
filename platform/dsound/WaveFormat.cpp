// Checking the format record of a buffer or of the primary buffer.
#include "dsound/WaveFormat.h"

#include <dsound.h>

#include <cstring>

namespace dvplatform {
namespace {

bool IsPcmSubFormat(const WAVEFORMATEX& format) {
    // The extensible fields follow the record; cbSize says they are there.
    if (format.cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return false;
    WAVEFORMATEXTENSIBLE extensible;
    // Reads beyond the WAVEFORMATEX that the reference names, so the cbSize test has to come
    // first.
    std::memcpy(&extensible, &format, sizeof extensible);
    const WORD validBits = extensible.Samples.wValidBitsPerSample;
    // Zero valid bits counts as unstated. Otherwise every bit of the sample must be in use: 12
    // valid bits in a 16-bit sample are refused.
    return IsEqualGUID(extensible.SubFormat, KSDATAFORMAT_SUBTYPE_PCM) &&
           (validBits == 0 || validBits == format.wBitsPerSample);
}

}  // namespace

HRESULT ReadPcmFormat(const WAVEFORMATEX& format, PcmFormat* out) {
    const WORD tag = format.wFormatTag;
    if (tag != WAVE_FORMAT_PCM && !(tag == WAVE_FORMAT_EXTENSIBLE && IsPcmSubFormat(format))) {
        return DSERR_BADFORMAT;
    }
    const WORD channels = format.nChannels, bits = format.wBitsPerSample;
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return DSERR_BADFORMAT;
    const DWORD rate = format.nSamplesPerSec;
    // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes. The check above limits the result to 1, 2
    // or 4, so the cast loses nothing.
    const WORD blockAlign = static_cast<WORD>(channels * bits / 8);
    if (format.nBlockAlign != blockAlign || rate < DSBFREQUENCY_MIN || rate > DSBFREQUENCY_MAX) {
        return DSERR_INVALIDPARAM;
    }
    // Written only once every check has passed, so a failure leaves out as it was.
    out->rate = rate;
    out->channels = channels;
    out->bits = bits;
    out->blockAlign = blockAlign;
    return DS_OK;
}

}  // namespace dvplatform
