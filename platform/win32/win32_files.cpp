#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

namespace {
HANDLE ToHandle(FileHandle file) { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(file)); }
ResultCode LastError() { return static_cast<ResultCode>(GetLastError()); }
}  // namespace

Result<std::u16string> Win32Files::ReadUnits(std::u16string_view path, std::size_t maxUnits) {
  const UniqueFileHandle file(CreateFileW(WideZ(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Result<std::u16string>::Failed(LastError());
  std::u16string units(maxUnits, u'\0');
  auto* bytes = reinterpret_cast<char*>(units.data());
  const std::size_t wanted = maxUnits * sizeof(char16_t);
  std::size_t got = 0;
  while (got < wanted) {
    DWORD read = 0;
    const DWORD chunk = static_cast<DWORD>(wanted - got > 0x100000 ? 0x100000 : wanted - got);
    if (!ReadFile(file.get(), bytes + got, chunk, &read, nullptr)) return Result<std::u16string>::Failed(LastError());
    if (read == 0) break;
    got += read;
  }
  units.resize(got / sizeof(char16_t));
  return units;
}

Result<FileHandle> Win32Files::CreateForWriting(std::u16string_view path) {
  HANDLE handle = CreateFileW(WideZ(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Result<FileHandle>::Failed(LastError());
  return FileHandle(reinterpret_cast<std::uintptr_t>(handle));
}

Status Win32Files::Write(FileHandle file, const void* bytes, std::size_t count) {
  const auto* at = static_cast<const char*>(bytes);
  while (count > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(count > 0x40000000 ? 0x40000000 : count);
    if (!WriteFile(ToHandle(file), at, chunk, &written, nullptr)) return LastError();
    // A write that takes nothing and says no error would loop for ever.
    if (written == 0) return ERROR_WRITE_FAULT;
    at += written;
    count -= written;
  }
  return kSuccess;
}

void Win32Files::Close(FileHandle file) { CloseHandle(ToHandle(file)); }

FolderState Win32Files::CheckFolder(std::u16string_view path) {
  const std::wstring folder = WideZ(path);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FolderState::kMissing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return FolderState::kNotAFolder;
  // The read-only attribute means nothing on a folder: only creating a file
  // tells. The probe is the process's own and goes with its handle.
  std::wstring probe = folder + L"\\~WiFiProvider-";
  for (DWORD id = GetCurrentProcessId(), shift = 32; shift > 0;)
    probe.push_back(L"0123456789abcdef"[(id >> (shift -= 4)) & 0xF]);
  probe += L".tmp";
  const UniqueFileHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return file ? FolderState::kWritable : FolderState::kNotWritable;
}

}  // namespace wifi::platform::win32
