#!/usr/bin/env bash
# Installs the Debian packages that are missing, for one of two uses:
#   tools/install-deps.sh          building and testing everything (tools/test.sh)
#   tools/install-deps.sh --run    building and running the program (tools/run.sh)
# Further arguments name more packages.
set -euo pipefail
run_packages=(cmake make g++ pkg-config libncurses-dev)
# The tests add GoogleTest, libvterm for the end-to-end tests, the 16-bit
# compiler and DOSBox for the DOS program, clang for its build and the
# fuzzers, clang-format for the format check, the tools of the install,
# package and manual page tests (cpack's Debian generator runs file), the
# pager that end-to-end tests run as a command, and tmux, the second terminal
# they read the cursor through.
test_packages=("${run_packages[@]}" libgtest-dev libgmock-dev libvterm-dev g++-multilib
               clang-format dpkg-dev file groff-base man-db python3 dosbox clang
               libclang-rt-14-dev less tmux)
packages=("${test_packages[@]}")
if [[ ${1:-} == --run ]]; then
    packages=("${run_packages[@]}")
    shift
fi
missing=()
for package in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
