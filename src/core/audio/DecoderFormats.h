#pragma once
// The containers the decoder accepts and the file patterns they add to the open-file
// filter. Only these demuxers may claim a file: the decoder never follows a file's
// references to other files or URLs (playlists, segment lists, concatenations). Plain
// data, so the player can word its filter without the decoder's module.

#include <functional>
#include <string>

namespace velmo {

// The demuxer names the decoder may use, comma-separated.
const std::string& AcceptedDemuxers();

// ";"-prefixed patterns of the formats beyond the fixed list of the open-file filter,
// e.g. ";*.flac;*.m4a", for the containers `has` says the decoder has.
std::string ExtraFormatPatterns(const std::function<bool(const char* demuxer)>& has);

}  // namespace velmo
