# PURGEOLD.COM: the cleaner for real-mode DOS on a 386 or later. The frame and the cleaner
# are the host's own sources, compiled by g++ in 16-bit mode (32-bit code with operand
# prefixes, run in real mode) with no C or C++ library, over the DOS runtime (dos_runtime),
# whose link script makes a flat image at offset 100h. The flags are here, once; each
# folder makes its own DOS objects with add_dos_objects, and the cleaner's folder the
# program with add_dos_program. dos_build_on tells the folders whether the DOS build is made.

set(dos_build_on OFF)
if(NOT DOS_BUILD)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(NOTICE "PURGEOLD.COM is built by g++ only; not built with ${CMAKE_CXX_COMPILER_ID}")
  return()
endif()
if(SANITIZE)
  message(NOTICE "PURGEOLD.COM is not built under the sanitizers")
  return()
endif()
set(dos_build_on ON)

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
# The runtime brings its link script, as a link option of its own.
set(dos_link_flags
  -m16 -nostdlib -static -no-pie -Wl,-m,elf_i386 -Wl,--gc-sections -Wl,--build-id=none)
# The version that --version prints, and DOS's switches, listing command, names, paths
# and console (host_syntax.cmake).
set(dos_definitions DIRKEEP_VERSION="${PROJECT_VERSION}" ${host_syntax_dos})

function(dos_code target)
  cmake_parse_arguments(PARSE_ARGV 1 code "" "" "SOURCE_SETS;HEADERS")
  target_source_sets(${target} ${code_SOURCE_SETS})
  target_compile_definitions(${target} PRIVATE ${dos_definitions})
  target_compile_options(${target} PRIVATE ${dos_compile_flags} ${project_warnings})
  target_link_libraries(${target} PRIVATE ${code_HEADERS})
endfunction()

# add_dos_objects(TARGET SOURCES ... SOURCE_SETS ... HEADERS ...): the sources and the
# source sets named, as DOS code that sees the headers targets named (its own folder's,
# and those of the headers it calls).
function(add_dos_objects target)
  cmake_parse_arguments(PARSE_ARGV 1 objects "" "" "SOURCES;SOURCE_SETS;HEADERS")
  add_library(${target} OBJECT ${objects_SOURCES})
  dos_code(${target} SOURCE_SETS ${objects_SOURCE_SETS} HEADERS ${objects_HEADERS})
endfunction()

# add_dos_program(TARGET FILE_NAME SOURCES ... HEADERS ...): a .COM program of ours, its
# sources (and whatever objects they name) over the runtime.
function(add_dos_program target file_name)
  cmake_parse_arguments(PARSE_ARGV 2 program "" "" "SOURCES;HEADERS")
  add_executable(${target} ${program_SOURCES})
  dos_code(${target} HEADERS ${program_HEADERS})
  target_link_libraries(${target} PRIVATE dos_runtime)
  target_link_options(${target} PRIVATE ${dos_link_flags})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${file_name} SUFFIX ".COM" RUNTIME_OUTPUT_DIRECTORY ${dos_output_dir})
endfunction()
