#pragma once
// The request handlers, grouped by who calls them: the player's own paths (pages, lists,
// reports, update description), the JSON API, and the audio files.

#include <httplib.h>

#include <string>

#include "server/CatalogueStore.h"

namespace velmo::server {

struct ServerOptions {
    std::string updateVersion;  // the "ver" value of update.xml: the joined number
    std::string updateFile;     // the "file" value of update.xml
    // The installer's detached Ed25519 signature, Base64: the "sig" attribute of the file
    // element, which players of the older rules check.
    std::string updateSignature{};
    // A local installer served at /soft/<its file name>; without an updateFile it is the
    // file the description names.
    std::string installerFile{};
    // The dotted version ("1.0.1.0"): the "parts" attribute of "ver", compared part by
    // part. Empty: no attribute.
    std::string updateParts{};
    // The signed release manifest's text and its signature (Base64): the "manifest"
    // element, without which today's players take no update.
    std::string manifest{};
    std::string manifestSignature{};
};

struct ServerContext {
    CatalogueStore& store;
    ServerOptions options;
    std::string listenHost;  // "127.0.0.1:8080", used when a request names no usable host
};

// The host a reply's absolute addresses use: the request's Host header when it is a
// plain host name or address with an optional port, otherwise where we listen.
std::string PublicHost(const httplib::Request& request, const ServerContext& context);

void AddPlayerRoutes(httplib::Server& server, ServerContext& context);
void AddApiRoutes(httplib::Server& server, ServerContext& context);
void AddMediaRoute(httplib::Server& server, ServerContext& context);

}  // namespace velmo::server
