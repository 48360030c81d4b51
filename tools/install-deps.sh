#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing,
# without questions. Runs as root, or through sudo otherwise. Every build
# runs it, so when nothing is missing it only asks dpkg and never apt.
#
#   install-deps.sh                  what the build and the tests need
#   install-deps.sh --bench-photos   also the real photos wintervale-photo's
#                                    benchmark measures (bench/photos/SET;
#                                    about 190 MB to fetch)
#   install-deps.sh --fuzz           also clang with libFuzzer and the
#                                    sanitizers' runtimes, llvm's tools
#                                    (coverage), and zzuf (fuzz/)
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-gfx1.2-dev libx11-dev
  libcairo2-dev libjpeg-dev libgif-dev libpng-dev zlib1g-dev liblz4-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick xscreensaver
  openbox xterm x11-apps x11-xserver-utils
  dpkg-dev file libxml2-utils desktop-file-utils man-db
  valgrind strace
  libopencv-imgproc-dev libexif-dev
)
# Photos from Debian: wallpapers and OpenCV's example pictures, each one's
# licence in bench/photos/SET.
if [[ "${1:-}" == --bench-photos ]]; then
  packages+=(lomiri-wallpapers-16.04 lomiri-wallpapers-20.04 mate-backgrounds ukui-wallpapers opencv-doc time)
fi

# `make fuzz` builds libFuzzer targets with clang; zzuf mutates photos for
# the run of wintervale-photo on damaged files (tools/checks/).
if [[ ${1:-} == --fuzz ]]; then
  packages+=(clang libclang-rt-14-dev llvm zzuf time)
fi

# `make windows` also needs the cross-compiler (POSIX threads), nasm for
# libjpeg-turbo's SIMD code, and zip; `make test-windows` Wine. Only those
# targets pass --windows.
if [[ ${1:-} == --windows ]]; then
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev nasm zip wine wine64)
fi

# dpkg's status line of a package ("want error-flag state") means its files are
# in place when nothing went wrong and the state is "installed", or one of the
# two trigger states that a later dpkg run settles: the files are there
# already. "hold" and "deinstall" are only wishes for apt; the state counts.
counts_as_installed() {
  local want flag state
  read -r want flag state <<<"$1"
  [[ -n "$want" && "$flag" == ok ]] || return 1
  case "$state" in
    installed | triggers-pending | triggers-awaited) return 0 ;;
    *) return 1 ;;
  esac
}

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  counts_as_installed "$status" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg may hold the locks (an unattended upgrade, a second
# build): wait up to ten minutes for them instead of failing at once.
lock_wait=600
apt=(apt-get -o DPkg::Lock::Timeout=$lock_wait)

# apt-get install waits for dpkg's lock by itself; update takes the lock of
# the package lists, which it never waits for, so it is tried again.
update_lists() {
  local deadline=$((SECONDS + lock_wait)) log
  log=$(mktemp)
  trap 'rm -f "$log"' RETURN
  until "${sudo[@]}" "${apt[@]}" update -q 2>&1 | tee "$log"; do
    grep -q 'Could not get lock' "$log" && ((SECONDS < deadline)) || return 1
    echo "Waiting for the lock of the package lists..."
    sleep 5
  done
}

update_lists
"${sudo[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
