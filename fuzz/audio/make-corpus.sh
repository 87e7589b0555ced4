#!/usr/bin/env bash
# Makes the tiny seed files of the audio fuzz targets (run from this folder; needs ffmpeg
# and python3). The first byte of each probe seed picks the extension (see
# AudioProbeFuzz.cpp): 0 .mp3, 1 .wav, 2 .flac, 3 .ogg.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=1000:duration=0.05" -ac 1 -ar 8000 "$tmp/t.wav"
ffmpeg -hide_banner -loglevel error -i "$tmp/t.wav" -c:a libmp3lame -b:a 8k -id3v2_version 0 "$tmp/t.mp3"
ffmpeg -hide_banner -loglevel error -i "$tmp/t.wav" -c:a flac "$tmp/t.flac"
ffmpeg -hide_banner -loglevel error -i "$tmp/t.wav" -c:a libvorbis "$tmp/t.ogg"
python3 - "$tmp" <<'PY'
import sys
tmp = sys.argv[1]
def seed(name, prefix, path, extra=b""):
    data = open(path, "rb").read()
    open("corpus/audio_probe/" + name, "wb").write(bytes([prefix]) + data + extra)
tag = b"TAG" + "七里香".encode("gb18030").ljust(30, b"\0") + b"Artist".ljust(30, b"\0") + \
      b"Album".ljust(30, b"\0") + b"2003" + b"\0" * 30 + b"\xff"
seed("mp3-id3v1", 0, tmp + "/t.mp3", tag)
seed("wav", 1, tmp + "/t.wav")
seed("flac", 2, tmp + "/t.flac")
seed("ogg", 3, tmp + "/t.ogg")
# Headers that declare formats no audio has; believing them costs gigabytes.
import struct
def wav_declaring(rate, channels, frames):
    data = b"\0\0" * channels * frames
    fmt = struct.pack("<HHIIHH", 1, channels, rate, (rate * channels * 2) & 0xFFFFFFFF,
                      channels * 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + \
        struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body
open("corpus/audio_probe/wav-520mhz", "wb").write(bytes([1]) + wav_declaring(520_000_000, 1, 69))
open("corpus/audio_probe/wav-40ch", "wb").write(bytes([1]) + wav_declaring(44100, 40, 2))
texts = {
    "gbk": "周杰伦".encode("gb18030"),
    "latin1": b"Bj\xf6rk Gr\xf6\xdfe",
    "m3u": b"#EXTM3U\r\n#EXTINF:-1,Radio\r\nhttp://a.example/live.mp3\r\n",
    "pls": b"[playlist]\nNumberOfEntries=1\nFile1=song.mp3\n",
}
for name, data in texts.items():
    open("corpus/audio_text/" + name, "wb").write(data)
PY
