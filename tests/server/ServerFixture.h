#pragma once
// A real velmo-server on an ephemeral port of 127.0.0.1, over a temporary catalogue
// indexed from a folder of short tagged WAV files made here.

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "server/Indexer.h"
#include "server/SqliteStore.h"
#include "server/WebServer.h"
#include "support/TempDir.h"

namespace velmo::server::test {

// A WAV file of `seconds` with an ID3v2 tag: UTF-8 frames, or 8-bit frames holding the
// given bytes as old Windows taggers wrote them (GB18030).
std::string TaggedWav(double seconds, const std::string& title, const std::string& artist,
                      const std::string& album, bool eightBit);

struct FixtureSong {
    const char* file;
    const char* title;
    const char* singer;
    const char* album;
    bool gb18030Tags;
};
// The generated folder's songs, in file-name order.
extern const FixtureSong kFixtureSongs[4];

class ServerFixture {
  public:
    ServerFixture();
    ~ServerFixture();

    httplib::Client& client() { return *client_; }
    SqliteStore& store() { return *store_; }
    const std::string& folder() const { return folder_; }
    const std::string& host() const { return host_; }  // "127.0.0.1:port"
    const IndexReport& firstIndex() const { return firstIndex_; }
    // The catalogue id of a song of the folder by its title.
    std::int64_t IdOf(const std::string& title);

  private:
    velmo::test::TempDir dir_;
    std::string folder_;
    std::unique_ptr<SqliteStore> store_;
    IndexReport firstIndex_;
    std::unique_ptr<WebServer> server_;
    std::thread serving_;
    std::string host_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace velmo::server::test
