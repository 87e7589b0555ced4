#pragma once
// The picture embedded in an audio file's tags, read with TagLib. Part of the decoder's
// implementation (see TagFileReader.h): the player reaches it through the decoder
// module's table, never by linking TagLib.

#include <cstddef>
#include <string>

namespace velmo {

// See DecoderBackend::readCoverArt. May throw (memory); the entry point catches.
bool ReadFileCoverArt(const char* fileName, std::size_t maxBytes, std::string& bytes,
                      std::string& mimeType);

}  // namespace velmo
