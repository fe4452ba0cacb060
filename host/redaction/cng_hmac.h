// The keyed hash of the pseudonyms: HMAC-SHA-256 from the system's CNG, with
// a key that is random for each bundle unless the user brings one. The key
// is held only here, never written or shown, and wiped when it goes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/unique_handle.h"

namespace ulhost {

// A CNG algorithm provider. BCRYPT_ALG_HANDLE is a void*: this header needs
// no bcrypt.h.
struct CngAlgorithmTraits {
  using Handle = void*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle algorithm);
};

// A CNG hash object, BCRYPT_HASH_HANDLE.
struct CngHashTraits {
  using Handle = void*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle hash);
};

class CngHmac {
 public:
  // Throws a failure HostError when CNG cannot give one.
  static CngHmac WithRandomKey();
  // Throws a usage HostError when the file cannot be read or is too short.
  static CngHmac WithKeyFile(const std::filesystem::path& file);

  CngHmac(CngHmac&& other) noexcept = default;
  CngHmac& operator=(CngHmac&&) = delete;
  CngHmac(const CngHmac&) = delete;
  ~CngHmac();

  std::array<std::uint8_t, 32> operator()(std::string_view message) const;

 private:
  explicit CngHmac(std::vector<std::uint8_t> key);

  wifi::UniqueHandle<CngAlgorithmTraits> algorithm_;  // HMAC-SHA-256
  std::vector<std::uint8_t> key_;
  // The key's hash object, made once and copied for each message: the key
  // is not hashed into a new one every time. Its memory is ours, as Windows
  // Vista wants it; the handle goes before the memory.
  std::vector<std::uint8_t> keyedObject_;
  wifi::UniqueHandle<CngHashTraits> keyed_;
};

}  // namespace ulhost
