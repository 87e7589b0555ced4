#pragma once
// The error the bitmap layer raises: storage that cannot be made, an image file that
// cannot be read, an unpaired EndUpdate. The message is the text the user-facing layer
// may show or drop.

#include <stdexcept>
#include <string>

namespace velmo {

class GfxError : public std::runtime_error {
  public:
    explicit GfxError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velmo
