# Cross-compiling for 64-bit ARM Linux with Debian's aarch64-linux-gnu
# compilers. The libraries are Debian's own :arm64 packages, installed beside
# the machine's through multiarch (scripts/setup.sh arm64): their files are in
# /usr/lib/aarch64-linux-gnu and their headers in /usr/include.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KORVANE_ARM64_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${KORVANE_ARM64_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KORVANE_ARM64_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${KORVANE_ARM64_TRIPLE})

# Only the target's folders: a library of this machine's own architecture
# must never be found.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVANE_ARM64_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu
    /usr/lib/x86_64-linux-gnu/cmake /usr/include/x86_64-linux-gnu)

# pkg-config reads the :arm64 packages' files alone.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${KORVANE_ARM64_TRIPLE}/pkgconfig:/usr/share/pkgconfig)

# ctest (and the test discovery) runs the aarch64 programs through qemu.
get_filename_component(_korvane_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${_korvane_root}/scripts/qemu-aarch64-run.sh)
