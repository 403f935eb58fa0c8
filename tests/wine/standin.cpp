// A stand-in interpreter for the Wine tests, named by COMSPEC where a test must see how the
// tool starts its interpreter or must act while the tool waits for it. Its control folder is
// the one named by STANDIN_DIR (a Windows path); each file there asks for one thing:
//   args      written: the command line as this program received it
//   listing   copied to the listing file named after the last "> " of the command line
//   wait      the listing file is created first, then "ready" is written and the program
//             waits (at most 30 s) for "go" to appear; it writes "after" once it has gone on
//   move      holds a path: the program tries to rename it to that path and ".moved", and
//             writes "moved" or "refused" into "moveresult"
//   exit      holds the exit code (0 without it)
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

wchar_t control[MAX_PATH];

const wchar_t* in_control(const wchar_t* name) {
  static wchar_t path[MAX_PATH * 2];
  swprintf(path, MAX_PATH * 2, L"%ls\\%ls", control, name);
  return path;
}

bool present(const wchar_t* name) {
  return GetFileAttributesW(in_control(name)) != INVALID_FILE_ATTRIBUTES;
}

// The whole of a small control file, terminated; empty when it is not there.
const char* contents(const wchar_t* name) {
  static char text[4096];
  text[0] = '\0';
  FILE* file = _wfopen(in_control(name), L"rb");
  if (file == nullptr) return text;
  const size_t got = fread(text, 1, sizeof text - 1, file);
  text[got] = '\0';
  fclose(file);
  return text;
}

void put(const wchar_t* path, const char* text) {
  FILE* file = _wfopen(path, L"wb");
  if (file == nullptr) return;
  fputs(text, file);
  fclose(file);
}

}  // namespace

int main() {
  const DWORD length = GetEnvironmentVariableW(L"STANDIN_DIR", control, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 3;

  const wchar_t* line = GetCommandLineW();
  char narrow[4096];
  WideCharToMultiByte(CP_ACP, 0, line, -1, narrow, sizeof narrow, nullptr, nullptr);
  put(in_control(L"args"), narrow);

  const wchar_t* arrow = wcsstr(line, L"> ");
  for (const wchar_t* next = arrow; next != nullptr; next = wcsstr(next + 2, L"> ")) arrow = next;
  const wchar_t* listing_file = arrow != nullptr ? arrow + 2 : nullptr;

  if (present(L"move")) {
    wchar_t from[MAX_PATH], to[MAX_PATH + 8];
    MultiByteToWideChar(CP_ACP, 0, contents(L"move"), -1, from, MAX_PATH);
    swprintf(to, MAX_PATH + 8, L"%ls.moved", from);
    put(in_control(L"moveresult"), MoveFileExW(from, to, 0) ? "moved" : "refused");
  }
  if (present(L"wait")) {
    if (listing_file != nullptr) put(listing_file, "");
    put(in_control(L"ready"), "");
    for (int i = 0; i < 1500 && !present(L"go"); ++i) Sleep(20);
    put(in_control(L"after"), "");
  }
  if (listing_file != nullptr && present(L"listing")) put(listing_file, contents(L"listing"));
  return atoi(contents(L"exit"));
}
