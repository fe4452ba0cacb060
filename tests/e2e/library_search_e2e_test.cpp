// Which adapter library the provider loads: the installed one, found in each
// place of the search that the host can use, and never a copy planted in
// the host's current directory or in a folder that PATH names relative to it.
#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <memory>

#include "platform/owners.h"
#include "platform/win32/win32_handles.h"
#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

// Puts a copy of the adapter library in one place at a time, lets the provider load it and
// compares the folder of the loaded module with the expected one. The fixture first narrows the
// surroundings: a planted copy in the current directory, a short PATH and no registry key. The
// table case then adds one place per row and undoes it before the next. A second case starts a
// separate host program, because a program's own folder cannot be changed from within. The last
// test calls the library port directly and checks the codes of failed loads.
constexpr const wchar_t* kWirelessKey = L"SOFTWARE\\Zelqo\\Wireless";

// Windows paths ignore letter case, and the loader may report a folder in another case than it was
// given, so both sides of a comparison pass through here.
std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// Cuts at the last backslash and drops it: C:\a\b.dll gives C:\a. A text without a backslash comes
// back whole.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::wstring Simulator() { return BinaryPath(L"sim\\full\\SolviApi.dll"); }

// A copy of a file, deleted again at destruction.
class ScopedCopy {
 public:
  // FALSE lets the copy replace a file that an interrupted run left behind.
  ScopedCopy(const std::wstring& from, std::wstring to) : to_(std::move(to)) {
    EXPECT_TRUE(CopyFileW(from.c_str(), to_.c_str(), FALSE)) << Narrow(to_);
  }
  ScopedCopy(const ScopedCopy&) = delete;
  ScopedCopy& operator=(const ScopedCopy&) = delete;
  ~ScopedCopy() { DeleteFileW(to_.c_str()); }

 private:
  std::wstring to_;
};

// The function passed in returns the length without the null, and that length sets the size of the
// string.
std::wstring SystemFolder(UINT (*get)(LPWSTR, UINT)) {
  wchar_t folder[MAX_PATH];
  const UINT length = get(folder, MAX_PATH);
  return std::wstring(folder, length);
}

// The folder of the adapter library the provider loaded; empty for none.
std::wstring LoadedFrom(ProviderDll& dll) {
  // This call has to come before the lookup: GetModuleHandleW loads nothing and finds just what is
  // already in the process. It goes by file name, so a library still loaded from an earlier case
  // would be reported in place of the new one.
  dll.StartLogging();
  HMODULE library = GetModuleHandleW(L"SolviApi.dll");
  if (library == nullptr) return L"";
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(library, path, MAX_PATH);
  return FolderOf(path);
}

class LibrarySearchE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kWirelessKey);
    // The process's default search, which takes the current directory.
    SetDllDirectoryW(nullptr);
    UseScenario(L"");
    // Comes after the members are built, so the planted copy is already there when the directory
    // is entered. Relative names in the cases, such as rel, resolve against it.
    current_.Enter();
  }
  // Must stay the first member: planted_ builds its path from it, and members are destroyed in
  // reverse, so the copy is deleted before the directory object goes.
  ScopedDirectory current_;
  // Planted in the host's current directory for every case.
  ScopedCopy planted_{Simulator(), current_.path() + L"\\SolviApi.dll"};
  // Names just the two Windows folders, so a hit elsewhere through PATH must come from an entry
  // that a case added.
  ScopedEnvironment path_{L"PATH", L"C:\\windows\\system32;C:\\windows"};
};

TEST_F(LibrarySearchE2E, EachPlaceOfTheSearchAndNeverTheCurrentDirectory) {
  // A fixture sets up its place and returns an owner that undoes it. shared_ptr<void> remembers
  // how to destroy the real object, so owners of different types fit in one table.
  const std::wstring simulatorFolder = FolderOf(Simulator());
  using Fixture = std::function<std::shared_ptr<void>()>;
  auto none = [] { return std::shared_ptr<void>(); };
  const struct {
    const char* name;
    Fixture place;
    std::wstring expected;  // the folder loaded from; empty for none
  } cases[] = {
      {"only in the current directory", none, L""},
      {"in a folder a relative PATH entry names",
       [&] {
         CreateDirectoryW(L"rel", nullptr);
         auto copy = std::make_shared<ScopedCopy>(Simulator(), current_.path() + L"\\rel\\SolviApi.dll");
         // Two spellings of the same relative folder, and both must be passed over.
         auto path = std::make_shared<ScopedEnvironment>(L"PATH", L"rel;.\\rel;C:\\windows\\system32");
         // The pair keeps the copy and the changed PATH alive together until the case ends.
         return std::shared_ptr<void>(std::make_shared<std::pair<decltype(copy), decltype(path)>>(copy, path));
       },
       L""},
      {"in the folder the host set with SetDllDirectory",
       [&] {
         SetDllDirectoryW(simulatorFolder.c_str());
         // A shared_ptr built from a null pointer and a deleter still runs the deleter, which is
         // what restores the default search here.
         return std::shared_ptr<void>(nullptr, [](void*) { SetDllDirectoryW(nullptr); });
       },
       simulatorFolder},
      {"in a folder the host added with AddDllDirectory",
       [&] {
         DLL_DIRECTORY_COOKIE cookie = AddDllDirectory(simulatorFolder.c_str());
         EXPECT_NE(cookie, nullptr);
         // The cookie itself is the owned pointer, and its deleter takes the folder out of the
         // search again.
         return std::shared_ptr<void>(cookie, [](void* added) { RemoveDllDirectory(added); });
       },
       simulatorFolder},
      {"in the system directory",
       [] {
         return std::shared_ptr<void>(std::make_shared<ScopedCopy>(Simulator(), SystemFolder(GetSystemDirectoryW) +
                                                                                    L"\\SolviApi.dll"));
       },
       SystemFolder(GetSystemDirectoryW)},
      {"in the Windows directory",
       [] {
         return std::shared_ptr<void>(std::make_shared<ScopedCopy>(Simulator(), SystemFolder(GetWindowsDirectoryW) +
                                                                                    L"\\SolviApi.dll"));
       },
       SystemFolder(GetWindowsDirectoryW)},
      {"in an absolute PATH entry after a relative one",
       [&] {
         // The relative entry comes first, so skipping it must not end the search before the
         // absolute folder at the end is reached.
         return std::shared_ptr<void>(std::make_shared<ScopedEnvironment>(L"PATH", L"rel;C:\\windows\\system32;" +
                                                                                       simulatorFolder));
       },
       simulatorFolder},
      {"in the installation folder",
       [&] {
         auto key = std::make_shared<ScopedKey>(HKEY_LOCAL_MACHINE, kWirelessKey);
         // The value is written with a trailing backslash, while the expected folder has none.
         key->SetString(L"InstallDir", simulatorFolder + L"\\");
         return std::shared_ptr<void>(key);
       },
       simulatorFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The place has to exist before the provider is created. Being declared first, it is also
    // undone after the provider is destroyed.
    const std::shared_ptr<void> place = c.place();
    ProviderDll dll;
    const std::wstring loaded = LoadedFrom(dll);
    EXPECT_EQ(Narrow(Lower(loaded)), Narrow(Lower(c.expected)));
    // An empty folder means that no library was loaded, and the report must then say so.
    if (c.expected.empty()) {
      EXPECT_NE(dll.Report().find(L"<UL_ERROR>Unable to find SolviApi.dll</UL_ERROR>"), std::wstring::npos);
    }
  }
}

// The host's own directory: a host program copied beside the library, run
// from another folder that holds a planted copy.
TEST_F(LibrarySearchE2E, BesideTheHostProgram) {
  ScopedDirectory hostFolder;
  ScopedCopy host(BinaryPath(L"tests\\e2e\\search_host.exe"), hostFolder.path() + L"\\search_host.exe");
  ScopedCopy library(Simulator(), hostFolder.path() + L"\\SolviApi.dll");
  const std::wstring output = current_.path() + L"\\loaded.txt";
  // TRUE makes the file handle inheritable. The child can write its output there only with this
  // and with the inherit argument passed as true below.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  platform::win32::UniqueFileHandle file(CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                                     CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = file.get();
  // The child's error messages go to the test's own error stream, apart from the path in the file.
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"search_host.exe \"" + ProviderPath() + L"\"";
  const std::wstring program = hostFolder.path() + L"\\search_host.exe";
  ASSERT_EQ(CreateProcessThroughWine(program.c_str(), commandLine, true, nullptr, startup, process), 0u);
  // The child holds its own inherited handle by now, so the test can close its copy before reading
  // the file.
  file.reset();
  const platform::win32::UniqueKernelHandle thread(process.hThread);
  const platform::win32::UniqueKernelHandle child(process.hProcess);
  WaitForSingleObject(child.get(), 60000);
  // Starts at 1 so that a failed query counts as a failure. A child still running after the 60
  // seconds gives 259, which fails the check as well.
  DWORD exitCode = 1;
  GetExitCodeProcess(child.get(), &exitCode);
  EXPECT_EQ(exitCode, 0u);
  const std::string loaded = ReadFileBytes(output);
  // The child's output is treated as the path of the library it loaded. The path must name the
  // host's folder and not the current directory, where the planted copy lies.
  EXPECT_EQ(Narrow(Lower(FolderOf(std::wstring(loaded.begin(), loaded.end())))), Narrow(Lower(hostFolder.path())));
}

// A load that fails gives the system's reason, from every way of loading.
TEST(LibraryPortE2E, FailedLoadsGiveTheSystemsCode) {
  platform::Libraries& libraries = platform::SystemPort().libraries;
  constexpr std::u16string_view kMissing = u"WiFiProviderNoSuchLibrary.dll";
  // One missing name goes through all four calls, which must agree on the code. The full path lies
  // in a folder that does not exist, and even then ERROR_MOD_NOT_FOUND is expected and not a path
  // error.
  for (const auto& result : {libraries.FindLoaded(kMissing), libraries.LoadFromSafeDirectories(kMissing),
                             libraries.LoadFromSystemDirectory(kMissing),
                             libraries.LoadByFullPath(u"C:\\NoSuchFolder\\WiFiProviderNoSuchLibrary.dll")}) {
    EXPECT_FALSE(result);
    EXPECT_EQ(result.code(), ERROR_MOD_NOT_FOUND);
  }
  const auto msi = libraries.LoadFromSystemDirectory(u"MSI.dll");
  ASSERT_TRUE(msi);
  EXPECT_EQ(msi.code(), kSuccess);
  // Takes over the handle, and the function lookup below goes through this owner.
  const platform::LoadedLibrary owned(libraries, *msi);
  // The plain function type is a placeholder: the address is compared with null and not called.
  EXPECT_NE(platform::FindFunction<void (*)()>(owned, "MsiGetProductInfoW"), nullptr);
}

}  // namespace
}  // namespace wifi::e2e
