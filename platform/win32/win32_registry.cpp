#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

namespace {
HKEY ToHkey(KeyHandle key) { return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key)); }
KeyHandle FromHkey(HKEY key) { return KeyHandle(reinterpret_cast<std::uintptr_t>(key)); }
}  // namespace

Result<KeyHandle> Win32Registry::OpenKey(KeyHandle parent, std::u16string_view path, std::uint32_t access) {
  HKEY key = nullptr;
  const LONG result = RegOpenKeyExW(ToHkey(parent), WideZ(path).c_str(), 0, access, &key);
  if (result != ERROR_SUCCESS) return Result<KeyHandle>::Failed(result);
  return FromHkey(key);
}

Result<CreatedKey> Win32Registry::CreateKey(KeyHandle parent, std::u16string_view path, std::uint32_t access) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  const LONG result = RegCreateKeyExW(ToHkey(parent), WideZ(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                      nullptr, &key, &disposition);
  if (result != ERROR_SUCCESS) return Result<CreatedKey>::Failed(result);
  return CreatedKey{FromHkey(key), disposition == REG_CREATED_NEW_KEY};
}

Result<std::vector<std::uint8_t>> Win32Registry::ReadValue(KeyHandle key, std::u16string_view name,
                                                           std::size_t capacity) {
  std::vector<std::uint8_t> data(capacity);
  DWORD size = static_cast<DWORD>(capacity);
  const LONG result =
      RegQueryValueExW(ToHkey(key), WideZ(name).c_str(), nullptr, nullptr, capacity ? data.data() : nullptr, &size);
  if (result != ERROR_SUCCESS) return Result<std::vector<std::uint8_t>>::Failed(result);
  data.resize(size);
  return data;
}

Status Win32Registry::WriteDword(KeyHandle key, std::u16string_view name, std::uint32_t value) {
  const DWORD data = value;
  return RegSetValueExW(ToHkey(key), WideZ(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                        sizeof data);
}

Result<KeyHandle> Win32Registry::OpenSubkey(KeyHandle parent, std::u16string_view path) {
  HKEY key = nullptr;
  const LONG result = RegOpenKeyW(ToHkey(parent), WideZ(path).c_str(), &key);
  if (result != ERROR_SUCCESS) return Result<KeyHandle>::Failed(result);
  return FromHkey(key);
}

Result<KeyCounts> Win32Registry::QueryCounts(KeyHandle key) {
  DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, longestData = 0;
  const LONG result = RegQueryInfoKeyW(ToHkey(key), nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr,
                                       &values, &longestName, &longestData, nullptr, nullptr);
  if (result != ERROR_SUCCESS) return Result<KeyCounts>::Failed(result);
  return KeyCounts{subkeys, longestSubkey, values, longestName, longestData};
}

long Win32Registry::EnumKeyName(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength) {
  DWORD length = *nameLength;
  const LONG result = RegEnumKeyExW(ToHkey(key), index, AsWide(name), &length, nullptr, nullptr, nullptr, nullptr);
  *nameLength = length;
  return result;
}

long Win32Registry::EnumValue(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength,
                              std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataLength) {
  DWORD length = *nameLength, kind = 0, size = *dataLength;
  const LONG result = RegEnumValueW(ToHkey(key), index, AsWide(name), &length, nullptr, &kind, data, &size);
  *nameLength = length;
  *type = kind;
  *dataLength = size;
  return result;
}

void Win32Registry::CloseKey(KeyHandle key) { RegCloseKey(ToHkey(key)); }

}  // namespace wifi::platform::win32
