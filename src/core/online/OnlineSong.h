#pragma once
// A song from the online side as it enters the playlist: the stream address and the
// texts the catalogue gives for it (UTF-8). A song link carries no album; a search
// result does.

#include <string>

namespace velmo {

struct OnlineSong {
    std::string address;
    std::string title;
    std::string artist;
    std::string album;
};

}  // namespace velmo
