// KbdCharIn, wait mode: one key from the console (CONIN$, even when standard input and output
// are redirected). Cursor and function keys become one extended key, character 0 or 0xE0 and
// the PC scan code, as on OS/2. Nothing is changed in the console: its own Ctrl-C handling
// stays on and reaches the handler of signals.cpp.
#include "handles.h"
#include "signals.h"

namespace {

constexpr UCHAR cursor_block = 0xE0;   // the keys of the separate cursor block
constexpr UCHAR keypad_or_function = 0x00;

struct ExtendedKey {
  WORD virtual_key;
  UCHAR scan;
  bool cursor_key;   // 0xE0 when it comes from the cursor block, 0 from the keypad
};

constexpr ExtendedKey extended_keys[] = {
    {VK_UP, 0x48, true},     {VK_DOWN, 0x50, true},  {VK_LEFT, 0x4B, true},
    {VK_RIGHT, 0x4D, true},  {VK_HOME, 0x47, true},  {VK_END, 0x4F, true},
    {VK_INSERT, 0x52, true}, {VK_DELETE, 0x53, true}, {VK_PRIOR, 0x49, true},
    {VK_NEXT, 0x51, true},   {VK_F1, 0x3B, false},   {VK_F2, 0x3C, false},
    {VK_F3, 0x3D, false},    {VK_F4, 0x3E, false},   {VK_F5, 0x3F, false},
    {VK_F6, 0x40, false},    {VK_F7, 0x41, false},   {VK_F8, 0x42, false},
    {VK_F9, 0x43, false},    {VK_F10, 0x44, false},  {VK_F11, 0x85, false},
    {VK_F12, 0x86, false},
};

// A key event that Windows reports with a repeat count stands for that many presses.
KBDKEYINFO repeated_key;
WORD repeats_left = 0;

bool running_under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Windows' console takes its keys from its window (or the terminal behind a pseudo console)
// whatever the standard input is. Wine's console takes them from the Unix standard input of
// the process, and only when that is a terminal, which then is the standard input handle;
// with any other standard input the console opens but no key ever comes, and a read would
// wait for ever.
bool console_gives_keys() {
  if (!running_under_wine()) return true;
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// A key press as OS/2 reports it; false for a key that gives no character and no extended
// code (Shift, Ctrl, Alt and their like on their own).
bool key_of_event(const KEY_EVENT_RECORD& event, KBDKEYINFO* key) {
  *key = KBDKEYINFO{};
  const wchar_t character = event.uChar.UnicodeChar;
  if (character != L'\0') {
    char converted[8];
    const int length = WideCharToMultiByte(GetConsoleCP(), 0, &character, 1, converted,
                                           sizeof converted, "?", nullptr);
    key->chChar = static_cast<UCHAR>(length > 0 ? converted[0] : '?');
    key->chScan = static_cast<UCHAR>(event.wVirtualScanCode & 0xFF);
    return true;
  }
  for (const ExtendedKey& extended : extended_keys) {
    if (extended.virtual_key != event.wVirtualKeyCode) continue;
    const bool from_cursor_block =
        extended.cursor_key && (event.dwControlKeyState & ENHANCED_KEY) != 0;
    key->chChar = from_cursor_block ? cursor_block : keypad_or_function;
    key->chScan = extended.scan;
    key->fbStatus = KBDTRF_EXTENDED_CODE;
    return true;
  }
  return false;
}

APIRET read_key(HANDLE input, KBDKEYINFO* key) {
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got)) return ERROR_READ_FAULT;
    if (got != 1 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    if (!key_of_event(record.Event.KeyEvent, key)) continue;
    const WORD count = record.Event.KeyEvent.wRepeatCount;
    if (count > 1) {
      repeated_key = *key;
      repeats_left = static_cast<WORD>(count - 1);
    }
    return NO_ERROR;
  }
}

}  // namespace

APIRET KbdCharIn(KBDKEYINFO* key, USHORT wait, HKBD keyboard) {
  (void)keyboard;   // only the default keyboard: the console's
  if (key == nullptr || wait != IO_WAIT) return ERROR_INVALID_PARAMETER;
  host_stop_if_ending();
  if (repeats_left > 0) {
    --repeats_left;
    *key = repeated_key;
    key->time = GetTickCount();
    return NO_ERROR;
  }
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return ERROR_KBD_NO_DEVICE;
  DWORD mode;
  if (!GetConsoleMode(input, &mode) || !console_gives_keys()) {
    CloseHandle(input);
    return ERROR_KBD_NO_DEVICE;
  }
  host_guard_ending();
  const APIRET result = read_key(input, key);
  CloseHandle(input);
  host_stop_if_ending();
  if (result == NO_ERROR) key->time = GetTickCount();
  return result;
}
