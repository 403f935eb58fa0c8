# Each program's sources, listed once for every build that compiles them: the host build,
# the Windows build (cmake/mingw-w64.cmake) and the DOS build (cmake/dos16.cmake). Full
# paths, so that a project of its own (fuzz/) can include this file as well.
set(dirkeep_root ${CMAKE_CURRENT_LIST_DIR}/..)

# The portable frame, shared by every build.
set(frame_common_sources
  ${dirkeep_root}/frame/banner.cpp ${dirkeep_root}/frame/calendar.cpp
  ${dirkeep_root}/frame/console.cpp ${dirkeep_root}/frame/intake.cpp
  ${dirkeep_root}/frame/linereader.cpp ${dirkeep_root}/frame/listing.cpp
  ${dirkeep_root}/frame/text.cpp)

# The frame's OS/2 variant, written against the OS/2 services (os2host/os2.h).
set(frame_os2_sources
  ${dirkeep_root}/frame/os2/platform.cpp ${dirkeep_root}/frame/os2/localtime.cpp
  ${dirkeep_root}/frame/os2/keyboard.cpp)

# The frame's DOS variant and the real-mode runtime that every .COM program starts from.
set(frame_dos_sources
  ${dirkeep_root}/frame/dos/platform.cpp ${dirkeep_root}/frame/dos/stamps.cpp
  ${dirkeep_root}/frame/dos/clock.cpp ${dirkeep_root}/frame/dos/timezone.cpp
  ${dirkeep_root}/frame/dos/localtime.cpp ${dirkeep_root}/frame/dos/interpreter.cpp)
set(dos_runtime_sources
  ${dirkeep_root}/frame/dos/start.cpp ${dirkeep_root}/frame/dos/arguments.cpp
  ${dirkeep_root}/frame/dos/int21.cpp ${dirkeep_root}/frame/dos/environment.cpp
  ${dirkeep_root}/frame/dos/memory.cpp)

# The OS/2 naming rules, shared by our cmd and the cleaner, and how a name is shown on a
# terminal, which the frame shares with cmd.
set(os2names_terminal_sources
  ${dirkeep_root}/os2names/terminal.cpp ${dirkeep_root}/os2names/utf8.cpp)
set(os2names_sources
  ${dirkeep_root}/os2names/os2names.cpp ${dirkeep_root}/os2names/wildcard.cpp
  ${os2names_terminal_sources})

# The OS/2 services over Win32.
set(os2host_win32_sources
  ${dirkeep_root}/os2host/win32/datetime.cpp ${dirkeep_root}/os2host/win32/ending.cpp
  ${dirkeep_root}/os2host/win32/entries.cpp ${dirkeep_root}/os2host/win32/errortext.cpp ${dirkeep_root}/os2host/win32/exec.cpp
  ${dirkeep_root}/os2host/win32/files.cpp ${dirkeep_root}/os2host/win32/host.cpp
  ${dirkeep_root}/os2host/win32/interpreter.cpp ${dirkeep_root}/os2host/win32/keyboard.cpp
  ${dirkeep_root}/os2host/win32/sysinfo.cpp)

# The checker.
set(datechk2_sources ${dirkeep_root}/datechk/datechk2.cpp ${dirkeep_root}/datechk/report.cpp)

# The cleaner: its pass is shared by the OS/2 and the DOS build; each has its own settings.
set(cleaner_common_sources
  ${dirkeep_root}/purgeold/purgeold.cpp ${dirkeep_root}/purgeold/pass.cpp
  ${dirkeep_root}/purgeold/maxdays.cpp)
set(purgeold2_sources ${cleaner_common_sources} ${dirkeep_root}/purgeold/os2_settings.cpp)
set(purgeold_dos_sources ${cleaner_common_sources} ${dirkeep_root}/purgeold/dos_settings.cpp)
