#pragma once
// The error a skin raises while it is applied: a colour that is not a colour, an image
// that cannot be loaded. It ends LoadSkin at once; whatever was applied before it stays.
// The message is the fixed text the player has always used ("Not a valid RGB value",
// "Invalid hex character " + the character) or the image loader's own.

#include <stdexcept>
#include <string>

namespace velmo {

class SkinError : public std::runtime_error {
  public:
    explicit SkinError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velmo
