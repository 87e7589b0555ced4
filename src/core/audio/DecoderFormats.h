#pragma once
// The containers the decoder accepts and the file patterns they add to the open-file
// filter. Only these demuxers may claim a file: the decoder never follows a file's
// references to other files or URLs (playlists, segment lists, concatenations).

#include <string>

namespace velmo {

// The demuxer names the decoder may use, comma-separated.
const std::string& AcceptedDemuxers();

// ";"-prefixed patterns of the formats the decoder has beyond the fixed list of the
// open-file filter, e.g. ";*.flac;*.m4a".
std::string ExtraFormatPatterns();

}  // namespace velmo
