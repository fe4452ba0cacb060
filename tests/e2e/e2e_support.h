// What the end-to-end tests share: the real DLL loaded by ordinal, the
// simulated adapter library, and fixtures that clean up after themselves.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/reading/report_document.h"
#include "platform/win32/win32_handles.h"
#include "provider/provider_callback.h"

namespace wifi::e2e {

enum class Simulator { None, Full, NoList, Sparse };

// Where the provider's search for the adapter library will look; call
// before the provider is created.
void UseSimulator(Simulator simulator);
// The simulator's scenario file; empty for its built-in default.
void UseScenario(const std::wstring& jsonPath);

// A capabilities text that switches on every adapter section code and the
// `extra` capabilities.
std::wstring EveryCodeOn(const std::vector<const wchar_t*>& extra = {});

// A file of the source tree, or of the build tree, as a Windows path.
std::wstring SourcePath(const wchar_t* relative);
std::wstring BinaryPath(const wchar_t* relative);

// The programs under test: this build's, or an unpacked release's when the
// environment variable WIFI_E2E_RELEASE names its folder (a Linux path).
std::wstring ProviderPath();
std::wstring UlhostPath();

class ProviderDll {
 public:
  using InitializeFn = std::uint32_t (*)(const wchar_t*);
  using RegisterCallbacksFn = std::uint32_t (*)(IProviderCallback*);
  using PlainFn = std::uint32_t (*)();
  using GenerateReportFn = std::uint32_t (*)(std::uint32_t, wchar_t*, std::uint64_t*);
  using BufferFn = std::uint32_t (*)(wchar_t*, std::uint64_t*);
  using SetCapabilitiesFn = std::uint32_t (*)(const wchar_t*, void*);

  ProviderDll();
  ProviderDll(const ProviderDll&) = delete;
  ProviderDll& operator=(const ProviderDll&) = delete;
  ~ProviderDll();

  HMODULE module() const { return module_.get(); }

  InitializeFn Initialize = nullptr;
  RegisterCallbacksFn RegisterCallbacks = nullptr;
  PlainFn StartLogging = nullptr;
  PlainFn StopLogging = nullptr;
  GenerateReportFn GenerateReport = nullptr;
  PlainFn Uninitialize = nullptr;
  BufferFn EnumCapabilities = nullptr;
  SetCapabilitiesFn SetCapabilities = nullptr;
  BufferFn GetProviderInfo = nullptr;

  // The whole report, growing the buffer while the provider asks for more.
  std::wstring Report(std::uint32_t flags = 0);

 private:
  platform::win32::UniqueModule module_;
};

struct Notification {
  std::uint32_t kind;
  bool hasData;
  std::wstring text;
  std::uint64_t size;
};

class RecordingCallback final : public IProviderCallback {
 public:
  std::uint32_t Notify(ProviderNotification* notification) override;
  std::vector<Notification> seen;
};

// A registry key the test owns: created now, deleted with its tree later.
class ScopedKey {
 public:
  ScopedKey(HKEY root, std::wstring path);
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  ~ScopedKey();

  HKEY key() const { return key_.get(); }
  void SetString(const wchar_t* name, const std::wstring& value);
  void SetDword(const wchar_t* name, DWORD value);
  void SetMultiString(const wchar_t* name, const std::vector<std::wstring>& values);
  void SetBinary(const wchar_t* name, DWORD type, const std::vector<BYTE>& data);

 private:
  HKEY root_;
  std::wstring path_;
  platform::win32::UniqueKey key_;
};

class ScopedEnvironment {
 public:
  ScopedEnvironment(std::wstring name, std::optional<std::wstring> value);
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

 private:
  std::wstring name_;
  std::optional<std::wstring> previous_;
};

// A fresh, empty folder, removed with everything in it at destruction.
class ScopedDirectory {
 public:
  ScopedDirectory();
  ScopedDirectory(const ScopedDirectory&) = delete;
  ScopedDirectory& operator=(const ScopedDirectory&) = delete;
  ~ScopedDirectory();

  const std::wstring& path() const { return path_; }
  // Makes the folder the current directory until destruction.
  void Enter();
  void WriteFile(const std::wstring& relative, const std::string& bytes) const;

 private:
  std::wstring path_;
  std::wstring previousDirectory_;
};

// Wine fails a process start with ERROR_INTERNAL_ERROR when the new process
// died inside Wine's own start-up, before any code of the program ran, as
// happens now and then on a heavily loaded machine; no program under test
// can cause it. `start` (the system's error code, 0 once started) is tried
// again then, three times at most in all; any other failure stands.
DWORD StartThroughWine(const std::function<DWORD()>& start);
// CreateProcessW, without security attributes, flags or an environment of
// its own, tried so: 0 once started, else the system's error code.
DWORD CreateProcessThroughWine(const wchar_t* application, std::wstring& commandLine, bool inheritHandles,
                               const wchar_t* directory, STARTUPINFOW& startup, PROCESS_INFORMATION& process);

bool FileExists(const std::wstring& path);
std::string ReadFileBytes(const std::wstring& path);
std::string Narrow(const std::wstring& text);        // UTF-8, for messages
std::string Utf16LeBytes(const std::wstring& text);  // as a configuration file holds it

// A UTF-8 document read back with expat: its root element, or a failed test
// (and an empty element) when it is not well-formed.
ulhost::XmlElement ParseXml(const std::string& document);
// The report as a document of its own, as ulhost writes report.xml.
std::string ReportDocument(const std::wstring& report);

}  // namespace wifi::e2e
