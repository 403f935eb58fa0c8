// DosQueryCommandInterpreter: Windows' own cmd.exe in the system directory
// (%SystemRoot%\System32, as the system reports it, not as the environment says), never one
// in the current directory or along PATH.
#include <string.h>

#include "hostpath.h"

namespace {

constexpr wchar_t interpreter_name[] = L"\\cmd.exe";

bool existing_file(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

APIRET DosQueryCommandInterpreter(char* path, ULONG path_size) {
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  wchar_t found[host_path_max];
  const size_t name_length = sizeof interpreter_name / sizeof interpreter_name[0];
  const UINT directory_length =
      GetSystemDirectoryW(found, static_cast<UINT>(host_path_max - name_length));
  if (directory_length == 0 || directory_length >= host_path_max - name_length)
    return ERROR_FILE_NOT_FOUND;
  memcpy(found + directory_length, interpreter_name, sizeof interpreter_name);
  // The tools hold paths in the ANSI code page; a path that it cannot spell is not taken.
  char narrow[host_path_max];
  BOOL lossy = FALSE;
  const int converted = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, found, -1, narrow,
                                            static_cast<int>(sizeof narrow), nullptr, &lossy);
  if (converted <= 0 || lossy) return ERROR_FILE_NOT_FOUND;
  const bool there = existing_file(found);
  if (static_cast<ULONG>(converted) > path_size)
    return there ? ERROR_BUFFER_OVERFLOW : ERROR_FILE_NOT_FOUND;
  memcpy(path, narrow, static_cast<size_t>(converted));
  return there ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}
