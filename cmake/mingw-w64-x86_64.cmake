# Cross-compiles for Windows x86-64 with Debian's MinGW-w64 and, when Wine
# is installed, runs the built programs under it (try_run, tests). With no
# Wine a project still configures and builds; only running its programs
# needs Wine, and this project's own tests ask for it.
#
# What this sets for every target of the project that uses it:
#   - the -posix compilers, GCC's POSIX thread model: Debian's -win32 ones
#     (GCC 12) have no std::thread or std::mutex, which dashboard_cards
#     uses, and the library is compiled against the -posix libstdc++, which
#     a program that links it then needs too;
#   - -static for every program: libstdc++, libgcc and winpthreads are
#     linked in, so no MinGW DLL needs to sit beside an .exe.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No MinGW DLLs need to sit beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine quietly: no debug chatter, and no offer to install its .NET or HTML
# engines when it creates its prefix on first start.
find_program(WINE_PROGRAM NAMES wine64 wine PATHS /usr/lib/wine)
if(WINE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" ${WINE_PROGRAM})
endif()
