# What every build of ours compiles with, written once for the project and for the fuzz
# targets' project (fuzz/). GNUInstallDirs comes first.

# Our own code builds without a warning, under gcc and clang alike.
set(project_warnings -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
                     -Wno-missing-field-initializers -Werror)

# The tools and the layers under them use no exceptions, no RTTI and no heap of their own.
set(tool_flags -fno-exceptions -fno-rtti)

# Where our cmd lies, from the folder that holds the tools: in an install and, laid out the
# same way, in the build tree.
set(dirkeep_libexec_dir ${CMAKE_INSTALL_LIBEXECDIR}/dirkeep)
