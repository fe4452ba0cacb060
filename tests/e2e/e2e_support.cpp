/*
 * Gives the tests a Windows view of the build, a provider bound by ordinal, and registry,
 * environment and folder state that is undone at scope end. Paths start as Unix strings, are
 * rewritten for drive Z: and then feed the DLL loader, the simulator choice and process starts.
 * Much of this acts on state of the whole process (DLL directory, environment, current directory),
 * so a test sets it up before it creates the provider that reads it. Most helpers report trouble
 * as a non-fatal test failure and carry on.
 */
#include "tests/e2e/e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace wifi::e2e {

namespace {

// Linux paths of the trees, as Wine's drive Z: shows them.
std::wstring FromUnixPath(const char* unixPath, const wchar_t* relative) {
  // For example, "/opt/build" with L"sim\\full" becomes "Z:\opt\build\sim\full". Each byte is
  // widened by itself, so the Unix path is expected to be ASCII.
  std::wstring path = L"Z:";
  for (const char* c = unixPath; *c != 0; ++c) path.push_back(static_cast<wchar_t>(*c));
  // A null or empty `relative` adds no trailing backslash; ProviderPath relies on this, as its
  // macro already names the DLL itself.
  if (relative != nullptr && *relative != 0) path += std::wstring(L"\\") + relative;
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// MAKEINTRESOURCEA puts the number where a name pointer would go, which makes GetProcAddress
// search by ordinal. A missing export fails the test but still returns null to the caller.
template <class Fn>
Fn Ordinal(HMODULE module, WORD ordinal) {
  auto function = reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
  EXPECT_NE(function, nullptr) << "ordinal " << ordinal;
  return function;
}

// Works depth first, because RemoveDirectoryW takes only an empty folder. Failures are ignored, so
// a read-only file stays behind, and its folders with it, unless the test resets the attribute
// first.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  const platform::win32::UniqueFind find(FindFirstFileW((path + L"\\*").c_str(), &entry));
  if (find) {
    do {
      const std::wstring name = entry.cFileName;
      // Following these two entries would recurse into the same folder or its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find.get(), &entry));
  }
  RemoveDirectoryW(path.c_str());
}

std::wstring ReleasedOrBuilt(const wchar_t* name, std::wstring built) {
  const char* release = std::getenv("WIFI_E2E_RELEASE");
  return release != nullptr && *release != 0 ? FromUnixPath(release, name) : built;
}

}  // namespace

std::wstring SourcePath(const wchar_t* relative) { return FromUnixPath(WIFI_SOURCE_DIR, relative); }
std::wstring BinaryPath(const wchar_t* relative) { return FromUnixPath(WIFI_BINARY_DIR, relative); }

std::wstring ProviderPath() { return ReleasedOrBuilt(L"WiFiProvider.dll", FromUnixPath(WIFI_PROVIDER_DLL, nullptr)); }
std::wstring UlhostPath() { return ReleasedOrBuilt(L"ulhost.exe", BinaryPath(L"demo\\ulhost.exe")); }

// The extra names are pasted in after the fixed codes without XML escaping, so they must be plain
// text.
std::wstring EveryCodeOn(const std::vector<const wchar_t*>& extra) {
  static const wchar_t* const kEveryCode[] = {L"GAI",        L"GDI",      L"GAC",      L"GVI",       L"GAF",
                                              L"GCI",        L"GPS",      L"GSP",      L"GCCX",      L"TCPIPINFO",
                                              L"TCPIPBOUND", L"IBSSPREF", L"SUPRATES", L"IBSSPOWER", L"TXRXSTAT",
                                              L"ASSOCSTAT",  L"SCANLIST"};
  std::wstring text = L"<Capabilities>";
  auto on = [&](const wchar_t* code) {
    text += std::wstring(L"<Capability><Name>") + code + L"</Name><Value>1</Value></Capability>";
  };
  for (const wchar_t* code : kEveryCode) on(code);
  for (const wchar_t* code : extra) on(code);
  return text + L"</Capabilities>";
}

void UseSimulator(Simulator simulator) {
  // None gets a folder of its own too, so choosing it replaces the folder an earlier call had set.
  const wchar_t* folder = simulator == Simulator::Full     ? L"sim\\full"
                          : simulator == Simulator::NoList ? L"sim\\nolist"
                          : simulator == Simulator::Sparse ? L"sim\\sparse"
                                                           : L"sim\\none";
  const std::wstring path = BinaryPath(folder);
  // CreateDirectoryW makes one level at a time, hence the parent first. Failure because a folder
  // exists already is expected and not checked.
  CreateDirectoryW(BinaryPath(L"sim").c_str(), nullptr);
  CreateDirectoryW(path.c_str(), nullptr);
  ASSERT_TRUE(SetDllDirectoryW(path.c_str()));
}

void UseScenario(const std::wstring& jsonPath) {
  // A null value deletes the variable, where an empty string would be a value.
  SetEnvironmentVariableW(L"SOLVIAPI_SCENARIO", jsonPath.empty() ? nullptr : jsonPath.c_str());
}

// When the library does not load, the function pointers stay null and the test has already been
// marked as failed.
ProviderDll::ProviderDll() {
  const std::wstring path = ProviderPath();
  module_.reset(LoadLibraryW(path.c_str()));
  EXPECT_TRUE(module_) << Narrow(path);
  if (!module_) return;
  Initialize = Ordinal<InitializeFn>(module(), 1);
  RegisterCallbacks = Ordinal<RegisterCallbacksFn>(module(), 3);
  StartLogging = Ordinal<PlainFn>(module(), 4);
  StopLogging = Ordinal<PlainFn>(module(), 5);
  GenerateReport = Ordinal<GenerateReportFn>(module(), 6);
  Uninitialize = Ordinal<PlainFn>(module(), 7);
  EnumCapabilities = Ordinal<BufferFn>(module(), 8);
  SetCapabilities = Ordinal<SetCapabilitiesFn>(module(), 9);
  GetProviderInfo = Ordinal<BufferFn>(module(), 10);
}

// The provider's life ends before its code is unmapped.
ProviderDll::~ProviderDll() {
  // A test may have called Uninitialize itself, so this can be a second call; its result is not
  // checked. The module is released only after this body, when the members are destroyed.
  if (module_ && Uninitialize != nullptr) Uninitialize();
}

std::wstring ProviderDll::Report(std::uint32_t flags) {
  std::vector<wchar_t> buffer(64 * 1024);
  for (int call = 0; call < 4; ++call) {
    // Goes in as the buffer's capacity in characters and comes back as the length written, or as
    // the length needed when the result is 1. If 65536 is too small and 70000 comes back, the next
    // call offers 70001.
    std::uint64_t length = buffer.size();
    const std::uint32_t result = GenerateReport(flags, buffer.data(), &length);
    if (result == 0) return std::wstring(buffer.data(), static_cast<std::size_t>(length));
    EXPECT_EQ(result, 1u);
    buffer.resize(static_cast<std::size_t>(length) + 1);
  }
  ADD_FAILURE() << "the report kept growing";
  return L"";
}

std::uint32_t RecordingCallback::Notify(ProviderNotification* notification) {
  const auto* data = reinterpret_cast<const wchar_t*>(notification->data);
  // The text is copied up to its terminator, while `size` is kept as the provider stated it.
  // `hasData` tells a null pointer from an empty text.
  seen.push_back({notification->kind, data != nullptr, data ? std::wstring(data) : L"", notification->size});
  return 0;
}

// RegCreateKeyExW also creates missing parent keys, but only the tree at `path` is deleted later.
ScopedKey::ScopedKey(HKEY root, std::wstring path) : root_(root), path_(std::move(path)) {
  RegDeleteTreeW(root_, path_.c_str());  // leftovers of an interrupted run
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS)
      << Narrow(path_);
  key_.reset(key);
}

ScopedKey::~ScopedKey() {
  // An open handle would keep the key in existence after its deletion, so it is closed first.
  key_.reset();
  RegDeleteTreeW(root_, path_.c_str());
}

void ScopedKey::SetString(const wchar_t* name, const std::wstring& value) {
  // The byte count includes the terminator: L"abc" is stored as 4 units, 8 bytes.
  EXPECT_EQ(RegSetValueExW(key(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

void ScopedKey::SetDword(const wchar_t* name, DWORD value) {
  EXPECT_EQ(RegSetValueExW(key(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
}

// Each string ends in a null and one more closes the list: {a, b} becomes a, 0, b, 0, 0, which is
// 10 bytes. An empty string among the values would read as the end of the list.
void ScopedKey::SetMultiString(const wchar_t* name, const std::vector<std::wstring>& values) {
  std::wstring data;
  for (const auto& value : values) data += value + L'\0';
  data += L'\0';
  EXPECT_EQ(RegSetValueExW(key(), name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>(data.size() * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

// Nothing is added or checked, so a test can store data that does not fit its type or lacks a
// terminator.
void ScopedKey::SetBinary(const wchar_t* name, DWORD type, const std::vector<BYTE>& data) {
  EXPECT_EQ(RegSetValueExW(key(), name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
}

ScopedEnvironment::ScopedEnvironment(std::wstring name, std::optional<std::wstring> value) : name_(std::move(name)) {
  wchar_t buffer[32767];
  const DWORD length = GetEnvironmentVariableW(name_.c_str(), buffer, 32767);
  // A length of 0 means absent or empty; either way `previous_` stays unset and the destructor
  // removes the variable.
  if (length > 0 && length < 32767) previous_ = std::wstring(buffer, length);
  SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
}

ScopedEnvironment::~ScopedEnvironment() {
  SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

ScopedDirectory::ScopedDirectory() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  wchar_t unique[MAX_PATH];
  GetTempFileNameW(base, L"wpt", 0, unique);  // reserves a unique name
  // GetTempFileNameW with 0 has created an empty file, which must go before a folder can take its
  // name.
  DeleteFileW(unique);
  path_ = unique;
  EXPECT_TRUE(CreateDirectoryW(path_.c_str(), nullptr)) << Narrow(path_);
}

ScopedDirectory::~ScopedDirectory() {
  // A current directory cannot be removed, so the process steps out first. With nested objects
  // this returns to the outer one's folder.
  if (!previousDirectory_.empty()) SetCurrentDirectoryW(previousDirectory_.c_str());
  RemoveTree(path_);
}

// Meant to be called once per object: a second call would record this folder as the one to return
// to.
void ScopedDirectory::Enter() {
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  previousDirectory_ = current;
  EXPECT_TRUE(SetCurrentDirectoryW(path_.c_str()));
}

void ScopedDirectory::WriteFile(const std::wstring& relative, const std::string& bytes) const {
  const std::wstring full = path_ + L"\\" + relative;
  // Starts past the folder's own path, so L"TEMP\\a.txt" creates just TEMP. Folders that exist
  // already are left as they are.
  for (std::size_t slash = full.find(L'\\', path_.size() + 1); slash != std::wstring::npos;
       slash = full.find(L'\\', slash + 1)) {
    CreateDirectoryW(full.substr(0, slash).c_str(), nullptr);
  }
  std::ofstream out(std::filesystem::path(full), std::ios::binary);
  out << bytes;
  EXPECT_TRUE(out.good()) << Narrow(full);
}

DWORD StartThroughWine(const std::function<DWORD()>& start) {
  constexpr int kTries = 3;
  DWORD error = start();
  // The first start counts as a try, so at most two more follow, each after half a second.
  for (int tried = 1; error == ERROR_INTERNAL_ERROR && tried < kTries; ++tried) {
    Sleep(500);
    error = start();
  }
  return error;
}

DWORD CreateProcessThroughWine(const wchar_t* application, std::wstring& commandLine, bool inheritHandles,
                               const wchar_t* directory, STARTUPINFOW& startup, PROCESS_INFORMATION& process) {
  return StartThroughWine([&]() -> DWORD {
    // CreateProcessW may write into the command line, hence the mutable buffer. On success the
    // caller must close both handles in `process`.
    return CreateProcessW(application, commandLine.data(), nullptr, nullptr, inheritHandles, 0, nullptr, directory,
                          &startup, &process)
               ? ERROR_SUCCESS
               : GetLastError();
  });
}

// True for folders as well as files.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file that cannot be opened reads as an empty string.
std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Low byte first, with no byte order mark or terminator: L"A" gives 41 00.
std::string Utf16LeBytes(const std::wstring& text) {
  std::string bytes;
  for (const wchar_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
  }
  return bytes;
}

std::string Narrow(const std::wstring& text) {
  // The first call only measures. As the length is passed explicitly, no terminator is counted and
  // embedded nulls survive.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

ulhost::XmlElement ParseXml(const std::string& document) {
  ulhost::ReportDocument read = ulhost::ReadReportDocument(document);
  EXPECT_TRUE(read.root) << ulhost::ProblemAndPlace(read) << "\n" << document;
  return read.root ? std::move(*read.root) : ulhost::XmlElement{};
}

std::string ReportDocument(const std::wstring& report) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Narrow(report);
}

}  // namespace wifi::e2e
