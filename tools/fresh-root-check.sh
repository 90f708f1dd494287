#!/usr/bin/env bash
# The README's two commands on a brand-new Debian 12: makes a minimal
# bookworm root with debootstrap (the essential packages and apt, nothing
# else), clones this repository into it, and inside it through chroot, with
# no terminal and no standard input as CI runs them:
#   1. bash tools/run.sh --version, then bash tools/run.sh in a pseudo-terminal
#      left with Esc: it installs what building and running need, builds and
#      runs the program;
#   2. checks that none of the test command's own packages came with it;
#   3. bash tools/test.sh: it installs the rest and every test passes.
# Needs root and Debian's package mirror; installs debootstrap when missing.
#
#   sudo bash tools/fresh-root-check.sh [FOLDER [COMMIT]]
#
# FOLDER (default /var/tmp/z7menu-fresh-root) is made anew and left in place
# for a look afterwards; COMMIT (default HEAD) is what the clone checks out.
set -euo pipefail
repository=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/var/tmp/z7menu-fresh-root}
commit=$(git -C "$repository" rev-parse --verify "${2:-HEAD}^{commit}")
if (($(id -u) != 0)); then
    echo "fresh-root-check: needs root (debootstrap, chroot, mounts)" >&2
    exit 1
fi
case $root in
"$repository" | "$repository"/*)
    echo "fresh-root-check: the root must lie outside the repository" >&2
    exit 1
    ;;
esac

start=$SECONDS
step() { echo "== $(date -u +%H:%M:%S) (+$((SECONDS - start)) s) $*"; }

mounted=()
unmount() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
    mounted=()
}
trap unmount EXIT
mount_in_root() { # mount_in_root TARGET MOUNT-ARGUMENTS...
    mkdir -p "$root$1"
    mount "${@:2}" "$root$1"
    mounted+=("$root$1")
}

command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
}
if mountpoint -q "$root/proc" 2>/dev/null || grep -q " $root/" /proc/mounts; then
    echo "fresh-root-check: something is still mounted below $root" >&2
    exit 1
fi
rm -rf "$root"

step "debootstrap: a minimal Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.debootstrap.log" 2>&1 ||
    {
        tail -20 "$root.debootstrap.log"
        exit 1
    }
cp /etc/resolv.conf "$root/etc/resolv.conf"

step "clone of $commit"
# The clone lives in the home folder of the root's root user.
clone="$root/root/z7menu"
git clone --quiet --no-hardlinks "$repository" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"

mount_in_root /proc -t proc proc
mount_in_root /sys -t sysfs sysfs
mount_in_root /dev --bind /dev
mount_in_root /dev/pts --bind /dev/pts
mount_in_root /dev/shm -t tmpfs tmpfs

# A clean environment as on a new machine, no terminal and no input.
inside() {
    setsid -w chroot "$root" /usr/bin/env -i HOME=/root CI=true \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd ~/z7menu && $1" </dev/null
}
# The test command's packages beyond what running needs.
test_only="libgtest-dev libvterm-dev g++-multilib clang clang-format dosbox python3 file"

step "bash tools/run.sh --version"
inside 'bash tools/run.sh --version'
step "bash tools/run.sh in an 80 x 25 pseudo-terminal, left with Esc"
inside '(for i in $(seq 60); do sleep 1; printf "\033"; done) |
        TERM=xterm timeout 120 script -qec "stty rows 25 cols 80; bash tools/run.sh" /dev/null >/tmp/run.out'
grep -aq 'Disk space' "$root/tmp/run.out" || {
    echo "FAIL: the menu did not show"
    exit 1
}
step "none of the test command's own packages is installed yet"
inside "for p in $test_only; do
            if dpkg-query -W -f='\${Status}' \$p 2>/dev/null | grep -q 'install ok installed'; then
                echo \"FAIL: run.sh installed \$p\"; exit 1; fi; done"

step "bash tools/test.sh"
inside 'bash tools/test.sh' >"$root.test.log" 2>&1 || {
    tail -60 "$root.test.log"
    step "FAILED: bash tools/test.sh (log: $root.test.log)"
    exit 1
}
grep -E 'tests passed|fuzz:' "$root.test.log"
step "passed: run.sh and test.sh on a fresh Debian 12 root (log: $root.test.log)"
