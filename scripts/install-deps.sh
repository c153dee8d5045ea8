#!/bin/sh
# Installs every Debian package the project needs to build, test and run.
# Idempotent and non-interactive: when everything is present it does nothing.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config git
clang-14 libclang-rt-14-dev
libgtest-dev libgmock-dev libbenchmark-dev
qt6-base-dev
libx11-dev libxcb1-dev
xvfb xauth x11-utils xdotool fonts-dejavu-core
dbus playerctl
libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
libvorbis-dev libogg-dev libflac-dev libmp3lame-dev zlib1g-dev
libopusenc-dev opus-tools
libopenmpt-dev libfluidsynth-dev timgm6mb-soundfont
libjack-jackd2-dev
libcdio-dev libcdio-paranoia-dev libdiscid-dev libcdio-utils cd-paranoia
libasound2-dev libpulse-dev pulseaudio pulseaudio-utils
libcurl4-openssl-dev curl icecast2
ffmpeg lame flac vorbis-tools sox python3-mutagen python3-dbus python3-gi
eyed3 libtag1-dev hyperfine
clang-format-14
locales
libexpat1-dev mpg123
wavpack musepack-tools
zsh
qt6-svg-dev
libxext-dev weston qt6-wayland
libxcb-keysyms1-dev xdg-utils desktop-file-utils appstream
audacious
libebur128-dev loudgain
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ -n "$missing" ]; then
    echo "install-deps: installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
    # shellcheck disable=SC2086
    $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $missing
fi

# Sorting tests use a fixed collation; the machine ships only C and C.UTF-8.
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
    if [ -f /etc/locale.gen ]; then
        $SUDO sed -i 's/^# *en_US.UTF-8/en_US.UTF-8/' /etc/locale.gen
        $SUDO locale-gen >/dev/null
    fi
fi
