# For a project of another team that takes zephrin_dashboard built for
# Windows x86-64 and installed under a prefix of its own: the project's
# MinGW-w64 toolchain, which looks for packages only under the MinGW root,
# with packages found under CMAKE_PREFIX_PATH as well.
#   cmake -S . -B build --toolchain <this repo>/cmake/mingw-w64-x86_64-consumer.cmake \
#         -DCMAKE_PREFIX_PATH=/opt/zephrin-windows
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
