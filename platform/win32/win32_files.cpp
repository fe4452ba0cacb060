#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

namespace {
HANDLE ToHandle(FileHandle file) { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(file)); }
ResultCode LastError() { return static_cast<ResultCode>(GetLastError()); }

// The path the system resolves an open name to, links followed; empty when
// it cannot say.
std::wstring FinalPath(const std::wstring& path, DWORD flags) {
  const UniqueFileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, flags, nullptr));
  if (!file) return {};
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()), 0);
    if (length == 0) return {};
    const bool fits = length < final.size();
    final.resize(length);
    if (fits) return final;
  }
}

// A file whose name leads out of its own folder: a link that the system does
// not show as a reparse point (Wine shows a Unix link to a file as the file
// itself, and deletes the file it leads to). False when it cannot tell.
bool LeadsElsewhere(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return false;
    const bool fits = length < full.size();
    full.resize(length);
    if (fits) break;
  }
  const std::size_t slash = full.find_last_of(L'\\');
  if (slash == std::wstring::npos) return false;
  std::wstring folder = full.substr(0, slash);
  if (folder.size() == 2 && folder[1] == L':') folder.push_back(L'\\');
  const std::wstring file = FinalPath(full, 0);
  std::wstring folderFinal = FinalPath(folder, FILE_FLAG_BACKUP_SEMANTICS);
  if (file.empty() || folderFinal.empty()) return false;
  if (folderFinal.back() == L'\\') folderFinal.pop_back();  // a drive's root
  const std::size_t fileSlash = file.find_last_of(L'\\');
  return fileSlash == std::wstring::npos || file.compare(0, fileSlash, folderFinal) != 0;
}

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

Result<FileHandle> Win32Files::CreateNew(std::u16string_view path) {
  HANDLE handle = CreateFileW(WideZ(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Result<FileHandle>::Failed(LastError());
  return FileHandle(reinterpret_cast<std::uintptr_t>(handle));
}

Status Win32Files::Remove(std::u16string_view path) {
  return DeleteFileW(WideZ(path).c_str()) ? kSuccess : LastError();
}

// The attributes are the name's own: a link or junction shows as a reparse
// point and is not followed.
PathKind Win32Files::Inspect(std::u16string_view path) {
  const std::wstring name = WideZ(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::kReparsePoint;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::kFolder;
  return LeadsElsewhere(name) ? PathKind::kReparsePoint : PathKind::kFile;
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
