#!/usr/bin/env bash
# A tone through the sound layer into SDL's real audio output, with SDL's disk driver writing
# what the device receives to a file; the probe checks the tone's level and pitch there. Runs
# the normal and the sanitizer build's probe. Waits only by polling with a time limit.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for build in release asan; do
  probe=$root/build/$build/tests/audio/audio_tone_probe
  [ -x "$probe" ] || { echo "audio: $probe is not built"; exit 1; }
  echo "== a tone through SDL's disk driver ($build)"
  rm -f "$work/device.raw"
  DRAVIK_BACKEND=headless DRAVIK_AUDIO=sdl SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/device.raw" timeout 60 "$probe"
done
echo "audio: the tone arrived"
