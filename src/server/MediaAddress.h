#pragma once
// The addresses under which the server hands out its audio files: "http://host/media/<id>".
// Only catalogue ids appear in them, so no request names a file directly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/CatalogueStore.h"

namespace velmo::server {

std::string MediaAddress(std::string_view host, std::int64_t songId);

// The song id of one of our media addresses (any host), or nullopt.
std::optional<std::int64_t> MediaIdOf(std::string_view address);

// A decimal id of 1 to 18 digits, or nullopt.
std::optional<std::int64_t> ParseId(std::string_view text);

// The song link of a catalogue song (type letters as given).
std::string SongLinkOf(const SongRecord& song, std::string_view host, bool play);
std::string RandomListLinkOf(const SongRecord& song, std::string_view host);

// "812 KB", "3.4 MB".
std::string SizeText(std::int64_t bytes);

// The HTTP content type of a kind of file.
const char* ContentTypeOf(SongKind kind);

}  // namespace velmo::server
