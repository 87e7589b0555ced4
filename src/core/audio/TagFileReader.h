#pragma once
// Reading a file's tags with TagLib. Part of the decoder's implementation: it is built
// into the decoder module (and the programs that link the decoder in), so the player
// itself does not link TagLib and the dynamic loader does not bring it in at start.

#include "core/audio/DecoderBackend.h"

namespace velmo {

// How 8-bit tag fields are read from now on, for every thread; null keeps Latin-1.
// TagLib keeps one reader of each field kind for the whole process, so this sets them
// once and later calls only change the decoder they hand the bytes to.
void UseLegacyTextDecoder(LegacyTextDecoder decoder);

// See DecoderBackend::readTags. May throw (memory); the entry point catches.
bool ReadFileTags(const char* fileName, bool withProperties, FileTags& tags);
// See DecoderBackend::readExtras. May throw (memory); the entry point catches.
bool ReadFileExtras(const char* fileName, bool withProperties, FileTags& tags, FileExtras& extras);

}  // namespace velmo
