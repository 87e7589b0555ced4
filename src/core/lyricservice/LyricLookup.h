#pragma once
// The automatic lookup of a track's lyric, run on a worker: a file beside the audio file,
// else a file in the lyric folder whose name resembles the track, else the lyric service;
// and the report of the track and its lyric to the product server.

#include <stop_token>
#include <string>
#include <string_view>

#include "core/net/HttpClient.h"

namespace velmo {

class LyricService;

struct LookupRequest {
    std::string fileName;  // the entry's path or address
    std::string title;
    std::string artist;
    std::string album;
    std::string extra;  // a third search text; the main window passes none
    std::string lyricFolder;
    int lengthMs = 0;
    bool serverReachable = false;  // reports go out only then
    std::string reportUrl;         // "http://<host>/mpost/lrcpost.asp"
    HttpOptions limits;
};

struct LookupResult {
    std::string text;           // line-list form, possibly empty
    bool fetched = false;       // the service was asked
    bool nothingFound = false;  // every source asked really answered that it has no lyric
    std::string localFile;      // the file the text came from, when it came from one
};

// What the lookup does before the report: local files first, then the service (when one
// is given and has an enabled source).
LookupResult FindLyric(const LookupRequest& request, LyricService* service,
                       std::stop_token stop = {});

struct BestMatch {
    std::string text;
    bool nothingFound = false;
};

// Searches (strict mode first, the looser one when that finds nothing), ranks the hits by
// how much title + singer resemble the track's, and downloads from the best down until a
// lyric that is not blank arrives.
BestMatch BestMatchDownload(LyricService& service, const std::string& title,
                            const std::string& artist, const std::string& extra,
                            std::stop_token stop = {});

// "ltitle=..&lsinger=..&llrc=.." for the product server; a lyric of 20 bytes or fewer is
// sent as "qor_12345".
std::string LyricReportBody(std::string_view title, std::string_view artist,
                            std::string_view lyric);

// The whole worker body: FindLyric, then the report while the server is reachable.
LookupResult RunLyricLookup(const LookupRequest& request, LyricService* service,
                            std::stop_token stop);

}  // namespace velmo
