// Stands in for programs the end-to-end tests need. "hang EVENT FILE": a
// command that never ends; it writes FILE once it runs and holds the named
// EVENT until it is ended, so that the test can tell when it is gone. Any
// other arguments: a program planted where a command might be looked for,
// which leaves "planted.txt" in the current directory.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"hang") == 0) {
    const HANDLE alive = CreateEventW(nullptr, TRUE, FALSE, argv[2]);
    CloseHandle(CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    WaitForSingleObject(alive, INFINITE);  // never set
    return 0;
  }
  CloseHandle(CreateFileW(L"planted.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  return 0;
}
