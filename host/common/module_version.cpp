#include "host/common/module_version.h"

#include <cstring>

namespace ulhost {

std::string ModuleFileVersion(HMODULE module) {
  // The resource is the library's own bytes: read its fixed part by offset
  // and only inside the resource, without version.dll.
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  HGLOBAL resource = found != nullptr ? LoadResource(module, found) : nullptr;
  const auto* bytes = static_cast<const unsigned char*>(resource != nullptr ? LockResource(resource) : nullptr);
  const DWORD size = found != nullptr ? SizeofResource(module, found) : 0;
  const auto word = [&](DWORD at) {
    DWORD value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
  };
  // VS_FIXEDFILEINFO follows the block's header and key, 32-bit aligned,
  // and opens with its signature.
  for (DWORD at = 0; bytes != nullptr && at + 16 <= size; at += 4) {
    if (word(at) != VS_FFI_SIGNATURE) continue;
    const DWORD high = word(at + 8), low = word(at + 12);
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) + "." +
           std::to_string(LOWORD(low));
  }
  return {};
}

}  // namespace ulhost
