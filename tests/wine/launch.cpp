// Starts a Windows program with variables of its environment set as a test asks. Under Wine
// a program started from Linux takes some variables (COMSPEC among them) from the prefix's
// registry whatever the Linux environment says, while a program started by another Windows
// program inherits that program's environment as it is:
//   launch.exe NAME=VALUE ... -- PROGRAM ARGUMENT ...
// The program's command line is its words joined by blanks, a word with a blank in double
// quotes; the standard handles are passed on, and launch.exe ends with the program's exit
// code (125 when it could not start it).
#include <windows.h>

#include <wchar.h>

int main() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return 125;
  int at = 1;
  for (; at < count && wcscmp(words[at], L"--") != 0; ++at) {
    wchar_t* equals = wcschr(words[at], L'=');
    if (equals == nullptr) return 125;
    *equals = L'\0';
    SetEnvironmentVariableW(words[at], equals + 1);
  }
  static wchar_t line[32768];
  size_t used = 0;
  for (++at; at < count; ++at) {
    const bool quoted = wcspbrk(words[at], L" \t") != nullptr;
    const size_t length = wcslen(words[at]);
    if (used + length + 4 >= sizeof line / sizeof line[0]) return 125;
    if (used > 0) line[used++] = L' ';
    if (quoted) line[used++] = L'"';
    wmemcpy(line + used, words[at], length);
    used += length;
    if (quoted) line[used++] = L'"';
  }
  line[used] = L'\0';
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (used == 0 || !CreateProcessW(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                   &startup, &started))
    return 125;
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD code = 125;
  GetExitCodeProcess(started.hProcess, &code);
  return static_cast<int>(code);
}
