// What a Windows debugger does with a crash dump that shows the library:
// dbghelp loads the module, finds its PDB by the CodeView record in the
// folder given, and turns an export's address into the function's name and
// a source line.
//   symbol_lookup.exe DLL SYMBOL_FOLDER ORDINAL NAME
// Prints the name, the file and the line; exit code 1 when one is missing or
// not the one expected.
#include <windows.h>

#include <dbghelp.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Fail(const wchar_t* what) {
  std::fwprintf(stdout, L"FAIL: %ls (error %lu)\n", what, GetLastError());
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return Fail(L"usage: symbol_lookup DLL SYMBOL_FOLDER ORDINAL NAME");
  HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return Fail(L"the library does not load");
  const auto ordinal = static_cast<WORD>(std::wcstoul(argv[3], nullptr, 10));
  const auto address = reinterpret_cast<DWORD64>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
  if (address == 0) return Fail(L"no export of that ordinal");

  const HANDLE process = GetCurrentProcess();
  SymSetOptions(SYMOPT_LOAD_LINES | SYMOPT_UNDNAME | SYMOPT_FAIL_CRITICAL_ERRORS);
  if (!SymInitializeW(process, argv[2], FALSE)) return Fail(L"SymInitializeW");
  const DWORD64 base =
      SymLoadModuleExW(process, nullptr, argv[1], nullptr, reinterpret_cast<DWORD64>(module), 0, nullptr, 0);
  if (base == 0) return Fail(L"SymLoadModuleExW");
  IMAGEHLP_MODULEW64 loaded{};
  loaded.SizeOfStruct = sizeof loaded;
  if (!SymGetModuleInfoW64(process, base, &loaded)) return Fail(L"SymGetModuleInfoW64");
  std::fwprintf(stdout, L"symbols: type %d, file %ls\n", static_cast<int>(loaded.SymType), loaded.LoadedPdbName);
  if (loaded.SymType != SymPdb) return Fail(L"the symbols are not a PDB's");

  alignas(SYMBOL_INFOW) unsigned char storage[sizeof(SYMBOL_INFOW) + MAX_SYM_NAME * sizeof(wchar_t)]{};
  auto* symbol = reinterpret_cast<SYMBOL_INFOW*>(storage);
  symbol->SizeOfStruct = sizeof(SYMBOL_INFOW);
  symbol->MaxNameLen = MAX_SYM_NAME;
  DWORD64 displacement = 0;
  if (!SymFromAddrW(process, address, &displacement, symbol)) return Fail(L"SymFromAddrW");
  IMAGEHLP_LINEW64 line{};
  line.SizeOfStruct = sizeof line;
  DWORD column = 0;
  if (!SymGetLineFromAddrW64(process, address, &column, &line)) return Fail(L"SymGetLineFromAddrW64");
  std::fwprintf(stdout, L"%ls+%llu at %ls:%lu\n", symbol->Name, static_cast<unsigned long long>(displacement),
                line.FileName, line.LineNumber);
  SymCleanup(process);
  if (std::wstring(symbol->Name) != argv[4] || displacement != 0) return Fail(L"not the export's function");
  if (line.LineNumber == 0 || line.FileName == nullptr || *line.FileName == 0) return Fail(L"no source line");
  return 0;
}
