// The flat byte image through which a model object and everything it owns is
// written into one contiguous buffer and rebuilt from one.
#pragma once

#include <cstdint>

namespace wifi {

class ISocketObj {
 public:
  // Size of the flat image, everything owned included.
  virtual std::uint64_t GetSize() const = 0;
  // Writes the image at the start of `buffer`; `remaining` is the room left
  // and shrinks by every byte written. A piece that does not fit is cut at
  // the room left, so nothing is ever written past it. Returns the bytes
  // written: GetSize() whenever the room sufficed.
  virtual std::uint64_t Serialize(std::uint8_t* buffer, std::uint64_t& remaining) = 0;
  // Rebuilds the object from an image of `size` bytes, reading nothing past
  // them, and returns the bytes consumed.
  virtual std::uint64_t Deserialize(const std::uint8_t* image, std::uint64_t size) = 0;
  virtual ~ISocketObj() = default;
};

}  // namespace wifi
