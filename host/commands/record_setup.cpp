// record --install, --uninstall and --status: the recorder started at logon
// by the current user's Run key, with no service and no administrator
// rights, and what a recording folder holds.
#include <windows.h>

#include <cstdio>

#include "base/utf8_text.h"
#include "host/commands/record_command.h"
#include "host/common/console.h"
#include "host/common/host_error.h"
#include "host/history/history_reader.h"
#include "host/history/recording_lock.h"
#include "platform/win32/win32_handles.h"

namespace ulhost {
namespace {

namespace fs = std::filesystem;
using wifi::platform::win32::UniqueKey;

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kRunValue = L"ulhost record";

std::string Shown(const fs::path& path) { return wifi::Utf16ToUtf8(path.u16string()); }

// As the C runtime splits a command line: quoted when it holds a space, a
// tab or a quote, with the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw Failure("cannot find ulhost.exe's own path");
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

UniqueKey OpenRunKey(REGSAM access) {
  HKEY key = nullptr;
  const LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, access, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS)
    throw Failure("cannot open HKEY_CURRENT_USER\\" + wifi::Utf16ToUtf8(reinterpret_cast<const char16_t*>(kRunKey)));
  return UniqueKey(key);
}

std::optional<std::wstring> InstalledCommand() {
  const UniqueKey key = OpenRunKey(KEY_QUERY_VALUE);
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key.get(), kRunValue, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ) {
    return std::nullopt;
  }
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), kRunValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

std::string Size(std::uintmax_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024 * 1024));
  return text;
}

int Install(const Options& options) {
  // The program's path quoted always, so that a space in it cannot name another program.
  std::wstring command = L"\"" + ProgramPath() + L"\" record";
  for (const std::u16string& argument : options.record.given) {
    command += L" " + Quoted(std::wstring(argument.begin(), argument.end()));
  }
  const UniqueKey key = OpenRunKey(KEY_SET_VALUE);
  if (RegSetValueExW(key.get(), kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS) {
    throw Failure("cannot write the Run key's value");
  }
  Write(Stream::Out, "Installed: the recorder starts at logon as\n  " +
                         wifi::Utf16ToUtf8(std::u16string(command.begin(), command.end())) + "\n");
  return kExitSuccess;
}

int Uninstall() {
  const UniqueKey key = OpenRunKey(KEY_SET_VALUE);
  const LONG result = RegDeleteValueW(key.get(), kRunValue);
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) throw Failure("cannot remove the Run key's value");
  Write(Stream::Out, result == ERROR_SUCCESS ? "Uninstalled: the recorder no longer starts at logon\n"
                                             : "Not installed: nothing to remove\n");
  return kExitSuccess;
}

int Status(const Options& options) {
  const auto installed = InstalledCommand();
  std::string out =
      "Installed:  " +
      (installed ? "yes, at logon: " + wifi::Utf16ToUtf8(std::u16string(installed->begin(), installed->end()))
                 : std::string("no"));
  const fs::path folder = RecordingFolder(options.record);
  out += "\nFolder:     " + Shown(folder);
  std::error_code error;
  std::string running = "no";
  if (fs::is_directory(folder, error)) {
    // Taken for a moment, the lock says whether a recorder holds it.
    auto taken = history::RecordingLock::Take(folder, {GetCurrentProcessId(), "status"});
    if (const auto* held = std::get_if<history::RecordingLock::Held>(&taken)) {
      running = held->owner ? "yes, process " + std::to_string(held->owner->pid) + ", since " + held->owner->since
                            : std::string("yes");
    }
  }
  out += "\nRunning:    " + running;
  const std::vector<history::Segment> segments = history::ListSegments(folder);
  std::uintmax_t bytes = 0;
  for (const history::Segment& segment : segments) bytes += segment.bytes;
  out += "\nHistory:    " + (segments.empty() ? std::string("none")
                                              : std::to_string(segments.size()) + " hourly segments, " + Size(bytes) +
                                                    ", from " + history::IsoUtc(segments.front().hour));
  const auto last = history::LastSampleTime(folder);
  out += "\nLast sample: " + (last ? history::IsoUtc(*last) : std::string("none")) + "\n";
  Write(Stream::Out, out);
  return kExitSuccess;
}

}  // namespace

int RunRecordSetup(const Options& options) {
  switch (options.record.action) {
    case history::RecordAction::Install:
      return Install(options);
    case history::RecordAction::Uninstall:
      return Uninstall();
    case history::RecordAction::Status:
      return Status(options);
    case history::RecordAction::Record:
      break;
  }
  return kExitUsage;
}

}  // namespace ulhost
