#pragma once
// Ways a local test server hands out a file: whole, cut off part-way through, or slowly
// in pieces (to catch a download in the middle).

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace velmo::test {

inline void ServeWhole(httplib::Server& server, const std::string& path, std::string body) {
    server.Get(path, [body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
}

// Announces `announced` bytes, sends `sent` of them and drops the connection.
inline void ServeCutOff(httplib::Server& server, const std::string& path, std::size_t announced,
                        std::size_t sent) {
    server.Get(path, [announced, sent](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(announced, "application/octet-stream",
                                 [sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset >= sent)
                                         return false;
                                     const std::string part(sent - offset, 'x');
                                     return sink.write(part.data(), part.size());
                                 });
    });
}

// Sends `body` in `pieces` equal parts, `pause` apart.
inline void ServeSlowly(httplib::Server& server, const std::string& path, std::string body,
                        int pieces, std::chrono::milliseconds pause) {
    auto shared = std::make_shared<std::string>(std::move(body));
    server.Get(path, [shared, pieces, pause](const httplib::Request&, httplib::Response& res) {
        const std::size_t piece = std::max<std::size_t>(1, shared->size() / pieces);
        res.set_content_provider(
            shared->size(), "application/octet-stream",
            [shared, piece, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    std::this_thread::sleep_for(pause);
                const std::size_t n = std::min(piece, shared->size() - offset);
                return sink.write(shared->data() + offset, n);
            });
    });
}

}  // namespace velmo::test
