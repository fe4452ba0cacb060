#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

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

Result<std::u16string> Win32Registry::ReadText(KeyHandle key, std::u16string_view name) {
  const std::wstring valueName = WideZ(name);
  // RRF_RT_REG_SZ takes REG_EXPAND_SZ too, expanded. A value too long for
  // the buffer says how long it is; one that grows in between is asked
  // again, a few times at most.
  std::vector<wchar_t> buffer(MAX_PATH);
  LONG result = ERROR_MORE_DATA;
  DWORD bytes = 0;
  for (int attempt = 0; attempt < 4 && result == ERROR_MORE_DATA; ++attempt) {
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    result = RegGetValueW(ToHkey(key), nullptr, valueName.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
    if (result == ERROR_MORE_DATA) buffer.resize(bytes / sizeof(wchar_t) + 1);
  }
  if (result != ERROR_SUCCESS) return Result<std::u16string>::Failed(result);
  const std::size_t units = std::min<std::size_t>(bytes / sizeof(wchar_t), buffer.size());
  std::u16string text(AsU16(buffer.data()), units);
  return text.substr(0, text.find(u'\0'));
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
