# For a project of another team that takes zephrin_dashboard built for
# Windows x86-64 (the developer zip, or an install under a prefix of its
# own): the project's MinGW-w64 toolchain, with packages found under
# CMAKE_PREFIX_PATH as well as under the MinGW root, where the project's
# own toolchain looks only. It needs no Wine; with Wine installed, the
# project's tests run under it.
#   cmake -S . -B build --toolchain <this file> -DCMAKE_PREFIX_PATH=<the unpacked zip>
# Like the project's own, it sets the -posix compilers and -static for the
# whole of the team's project: see mingw-w64-x86_64.cmake for why.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
