# PURGEOLD.COM: the cleaner for real-mode DOS on a 386 or later. The frame and the cleaner
# are the host's own sources, compiled by g++ in 16-bit mode (32-bit code with operand
# prefixes, run in real mode) with no C or C++ library, over the runtime in frame/dos, and
# linked by frame/dos/com.ld into a flat image at offset 100h.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(NOTICE "PURGEOLD.COM is built by g++ only; not built with ${CMAKE_CXX_COMPILER_ID}")
  return()
endif()
if(SANITIZE)
  message(NOTICE "PURGEOLD.COM is not built under the sanitizers")
  return()
endif()

set(dos_source_dir ${PROJECT_SOURCE_DIR}/frame/dos)
set(dos_linker_script ${dos_source_dir}/com.ld)
set(dos_output_dir ${CMAKE_BINARY_DIR}/dos)

# Nothing of the host's: no exceptions, no unwind tables, no stack guard, no PIC. The DOS
# code has no 64-bit division, since libgcc is not linked. The hardening flags that a
# distribution's build passes in CXXFLAGS are switched off again here (-fcf-protection is
# refused for this target outright), so that a package build makes the image `make` makes.
set(dos_compile_flags
  -m16 -march=i386 -ffreestanding -fno-pic -fno-exceptions -fno-rtti
  -fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics
  -fcf-protection=none -fno-stack-clash-protection
  -fomit-frame-pointer -mregparm=3 -mpreferred-stack-boundary=2 -Os
  -ffunction-sections -fdata-sections)
set(dos_link_flags
  -m16 -nostdlib -static -no-pie -Wl,-m,elf_i386 -Wl,-T,${dos_linker_script}
  -Wl,--gc-sections -Wl,--build-id=none)

# The runtime every .COM of ours starts from: start-up, INT 21h services, environment,
# block routines.
add_library(dos_runtime OBJECT ${dos_runtime_sources})

# The shared frame and its DOS variant of the platform operations (cmake/sources.cmake),
# with the terminal rule that the frame's console is built with (DOS never asks for it).
add_library(dos_frame OBJECT ${frame_common_sources} ${frame_dos_sources} ${os2names_terminal_sources})

# On DOS a switch starts with '/' (frame/switches.h).
set(dos_definitions DIRKEEP_VERSION="${PROJECT_VERSION}" SWITCH_MARKS="/")

foreach(library dos_runtime dos_frame)
  target_compile_definitions(${library} PRIVATE ${dos_definitions})
  target_compile_options(${library} PRIVATE ${dos_compile_flags} ${project_warnings})
  target_include_directories(${library} PRIVATE ${PROJECT_SOURCE_DIR}/frame ${dos_source_dir}
                             ${PROJECT_SOURCE_DIR}/os2names)
endforeach()

# A .COM program of ours: its own sources over the runtime (and whatever objects follow).
function(add_dos_program target file_name)
  add_executable(${target} ${ARGN} $<TARGET_OBJECTS:dos_runtime>)
  target_compile_definitions(${target} PRIVATE ${dos_definitions})
  target_compile_options(${target} PRIVATE ${dos_compile_flags} ${project_warnings})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/frame ${dos_source_dir})
  target_link_options(${target} PRIVATE ${dos_link_flags})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${file_name} SUFFIX ".COM" RUNTIME_OUTPUT_DIRECTORY ${dos_output_dir}
    LINK_DEPENDS ${dos_linker_script})
endfunction()

add_dos_program(purgeold_com PURGEOLD ${purgeold_dos_sources} $<TARGET_OBJECTS:dos_frame>)
target_include_directories(purgeold_com PRIVATE ${PROJECT_SOURCE_DIR}/purgeold)

# Installed as a file to copy onto a DOS system, not as a program of this host; its page
# says so, and how to run it in DOSBox.
install(FILES $<TARGET_FILE:purgeold_com> DESTINATION ${CMAKE_INSTALL_DATADIR}/dirkeep)
install(FILES ${PROJECT_SOURCE_DIR}/purgeold/purgeold.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
