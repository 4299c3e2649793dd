#!/usr/bin/env bash
# Installs what the build needs and cross-builds the dependencies into a cache
# outside the clone. Idempotent: a second run only checks stamps.
#
#   KQ_CACHE   cache folder (default ~/.cache/kq); dependency builds go to
#              $KQ_CACHE/deps/<name>-<version>, keyed by the source version.
set -Eeuo pipefail
trap 'log "failed (exit $?): $BASH_COMMAND"' ERR

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/common.sh
. "$here/common.sh"

jobs=$(nproc)

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine64 fonts-wine xvfb xauth x11-utils
  cmake ninja-build make dpkg-dev perl python3
  libz-mingw-w64-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  pulseaudio pulseaudio-utils xdotool ffmpeg 7zip imagemagick curl libstb-dev iproute2
  g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
  libpugixml-dev
  zlib1g-dev libpcre2-dev libssl-dev nlohmann-json3-dev
  ca-certificates
)

install_packages() {
  local missing=()
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  log "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  quietly $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Source packages come from the release suite only: the security suite's
# source files have answered 404 here.
enable_sources() {
  local f=/etc/apt/sources.list.d/kq-src.sources
  [ -f "$f" ] && return
  log "enabling deb-src for bookworm"
  $SUDO tee "$f" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -qq
}

src_version() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2; exit}'; }

# fetch_source NAME -> prints the unpacked source folder
fetch_source() {
  local name=$1 ver dir
  ver=$(src_version "$name")
  [ -n "$ver" ] || die "no source version for $name"
  dir="$KQ_CACHE/src/$name-$ver"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"; mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq --download-only "$name/bookworm" >/dev/null 2>&1 \
      || apt-get source -qq --download-only "$name=$ver" >/dev/null)
    (cd "$dir" && dpkg-source -x --skip-patches ./*.dsc tree >/dev/null 2>&1 \
      || dpkg-source -x ./*.dsc tree >/dev/null)
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

# dep_dir NAME -> the install folder for the current source version
dep_dir() { echo "$KQ_CACHE/deps/$1-$(src_version "$1")"; }

build_openssl() {
  local out; out=$(dep_dir openssl)
  [ -f "$out/.done" ] && return
  local src; src=$(fetch_source openssl)
  log "building OpenSSL into $out (a few minutes)"
  local b="$KQ_CACHE/build/openssl"; rm -rf "$b"; cp -a "$src" "$b"
  (cd "$b" && quietly ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- no-tests shared \
       --prefix="$out" --libdir=lib \
     && quietly make -j"$jobs" build_libs && quietly make install_dev)
  mkdir -p "$out/bin"
  cp "$b"/libcrypto-3-x64.dll "$b"/libssl-3-x64.dll "$out/bin/"
  rm -rf "$b"; touch "$out/.done"
}

build_pcre2() {
  local out; out=$(dep_dir pcre2)
  [ -f "$out/.done" ] && return
  local src; src=$(fetch_source pcre2)
  log "building PCRE2 into $out"
  local b="$KQ_CACHE/build/pcre2"; rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$KQ_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF \
    -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF >/dev/null
  cmake --build "$b" -j"$jobs" >/dev/null && cmake --install "$b" >/dev/null
  rm -rf "$b"; touch "$out/.done"
}

# The 7z reader is the SDK's plain C code; we keep only what reading a
# 7z archive with LZMA2, BCJ and BCJ2 needs, as a static library.
build_7zip() {
  local out; out=$(dep_dir 7zip)
  [ -f "$out/.done" ] && return
  local src; src=$(fetch_source 7zip)
  log "building the 7z decoder into $out"
  local b="$KQ_CACHE/build/7zip"; rm -rf "$b"
  cmake -S "$KQ_ROOT/tools/deps/lzma" -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$KQ_ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DLZMA_C_DIR="$src/C" -DCMAKE_INSTALL_PREFIX="$out" >/dev/null
  cmake --build "$b" -j"$jobs" >/dev/null && cmake --install "$b" >/dev/null
  rm -rf "$b"; touch "$out/.done"
}

# SoundTouch (time-stretch for speed play), a static library of floats.
build_soundtouch() {
  local out; out=$(dep_dir soundtouch)
  [ -f "$out/.done" ] && return
  local src; src=$(fetch_source soundtouch)
  log "building SoundTouch into $out"
  local b="$KQ_CACHE/build/soundtouch"; rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$KQ_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF \
    -DSOUNDSTRETCH=OFF -DSOUNDTOUCH_DLL=OFF -DOPENMP=OFF >/dev/null
  cmake --build "$b" -j"$jobs" >/dev/null && cmake --install "$b" >/dev/null
  rm -rf "$b"; touch "$out/.done"
}

# GoogleTest's source ships in Debian's googletest package.
build_gtest() {
  local ver; ver=$(dpkg-query -W -f='${Version}' googletest)
  local out="$KQ_CACHE/deps/googletest-$ver"
  [ -f "$out/.done" ] && return
  log "building GoogleTest for MinGW into $out"
  local b="$KQ_CACHE/build/gtest"; rm -rf "$b"
  cmake -S /usr/src/googletest -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$KQ_ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$b" -j"$jobs" >/dev/null && cmake --install "$b" >/dev/null
  rm -rf "$b"; touch "$out/.done"
}

# Writes the locations of the built dependencies for CMake to read.
write_dep_paths() {
  local f="$KQ_CACHE/deps.cmake" tmp="$KQ_CACHE/deps.cmake.$$"  # own name: two ./kq commands may run at once
  {
    echo "set(KQ_OPENSSL_DIR \"$(dep_dir openssl)\")"
    echo "set(KQ_PCRE2_DIR \"$(dep_dir pcre2)\")"
    echo "set(KQ_7ZIP_DIR \"$(dep_dir 7zip)\")"
    echo "set(KQ_SOUNDTOUCH_DIR \"$(dep_dir soundtouch)\")"
    echo "set(KQ_GTEST_DIR \"$KQ_CACHE/deps/googletest-$(dpkg-query -W -f='${Version}' googletest)\")"
  } >"$tmp"
  # Rewriting an unchanged file would make CMake configure again.
  if cmp -s "$tmp" "$f"; then rm "$tmp"; else mv "$tmp" "$f"; fi
}

main() {
  mkdir -p "$KQ_CACHE"
  install_packages
  enable_sources
  build_gtest
  build_7zip
  build_pcre2
  build_soundtouch
  build_openssl
  write_dep_paths
  . "$here/wine.sh"
  wine_prefix
}

main "$@"
