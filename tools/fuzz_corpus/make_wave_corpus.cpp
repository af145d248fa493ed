// Writes the seed corpus of the WAV reader's fuzz target: small RIFF WAVE files of the layouts
// the reader meets (PCM of 8 and 16 bits, mono and stereo, "fmt " chunks of 16, 18 and 40
// bytes, extra format bytes, odd chunks with pad bytes, "data" before "fmt ", a LIST chunk) and
// a few it refuses or cuts short.
// Usage: make_wave_corpus <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "WaveWriters.h"

namespace {

namespace ww = wave_writers;

struct Seed {
    const char* name;
    ww::Bytes bytes;
};

std::vector<Seed> Seeds() {
    const ww::Format mono8{1, 1, 11025, 8};
    const ww::Format stereo16{1, 2, 22050, 16};
    const ww::Bytes samples = ww::Samples(24);
    const ww::Bytes fmt18 = ww::FormatWithExtra(stereo16, {});
    const ww::Bytes adpcm = ww::FormatWithExtra({2, 1, 22050, 4}, ww::Samples(32, 7));
    const ww::Bytes extensible =
        ww::FormatWithExtra({0xFFFE, 2, 44100, 16}, ww::ExtensibleExtra(16, 0x3, 1));
    ww::Bytes truncated = ww::PcmWave(stereo16, ww::Samples(40));
    truncated.resize(truncated.size() - 9);
    return {
        {"pcm8_mono.wav", ww::PcmWave(mono8, samples)},
        {"pcm16_stereo.wav", ww::PcmWave(stereo16, samples)},
        {"fmt18.wav", ww::Riff({ww::Chunk("fmt ", fmt18), ww::Chunk("data", samples)})},
        {"extra32.wav", ww::Riff({ww::Chunk("fmt ", adpcm), ww::Chunk("data", samples)})},
        {"extensible.wav", ww::Riff({ww::Chunk("fmt ", extensible), ww::Chunk("data", samples)})},
        {"odd_chunks.wav",
         ww::Riff({ww::Chunk("junk", ww::Samples(3)), ww::Chunk("fmt ", ww::FormatFields(mono8)),
                   ww::Chunk("LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 1, 0, 0, 0, 'x'}),
                   ww::Chunk("data", ww::Samples(7))})},
        {"data_first.wav",
         ww::Riff({ww::Chunk("data", samples), ww::Chunk("fmt ", ww::FormatFields(stereo16))})},
        {"data_oversized.wav", ww::Riff({ww::Chunk("fmt ", ww::FormatFields(mono8)),
                                         ww::Chunk("data", samples, {100000})})},
        {"fmt14.wav", ww::Riff({ww::Chunk("fmt ", ww::Bytes(14, 1)), ww::Chunk("data", samples)})},
        {"truncated.wav", truncated},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (const Seed& seed : Seeds()) {
        if (!ww::WriteFile(std::string(argv[1]) + "/" + seed.name, seed.bytes)) return 1;
    }
    return 0;
}
