#pragma once
// Reading JSON replies of outside servers without letting an exception out: the body is
// parsed in nlohmann's non-throwing mode, and a reading whose type checks missed a shape
// nobody foresaw ends in "no answer" instead of an exception crossing a worker's edge.

#include <nlohmann/json.hpp>

#include <string_view>

namespace velmo {

// The parsed body; a malformed one comes back as a discarded value.
inline nlohmann::json ParseJsonOrDiscard(std::string_view body) {
    return nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
}

// Runs `read` (which answers a std::optional) and answers nothing if it throws.
template <typename Read>
auto ReadJsonGuarded(Read read) -> decltype(read()) {
    try {
        return read();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace velmo
