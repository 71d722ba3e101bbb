#!/usr/bin/env bash
# Runs an aarch64 Linux program on this machine through qemu's user mode.
# The program is linked against the cross compiler's C library in
# /usr/aarch64-linux-gnu, so its loader and C library are taken from there
# (-L) and found there first (LD_LIBRARY_PATH, given to the program alone):
# otherwise the cross loader meets the multiarch :arm64 C library of another
# version in /lib/aarch64-linux-gnu, and the program hangs when it starts a
# thread. The other :arm64 libraries (libpng, libjpeg, ...) are found in
# their multiarch folder as usual.
set -euo pipefail
sysroot=/usr/aarch64-linux-gnu
exec qemu-aarch64 -L "$sysroot" -E LD_LIBRARY_PATH="$sysroot/lib" "$@"
