#!/usr/bin/env bash
# Installs what building and testing Brenor needs on Debian 12. Idempotent: installs only
# the packages that are missing. With --host, also what tools/host-test.sh needs to play the
# plug-ins in Debian's Ardour (about 60 MB to download, half a minute to install).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source fst-dev
    libgtest-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    fonts-dejavu-core fonts-lato
    libflac-dev libvorbis-dev libogg-dev libfontconfig1-dev libxcursor-dev libxtst-dev
    xvfb twm xdotool x11-apps x11-utils netpbm python3
    libglib2.0-bin dconf-gsettings-backend gsettings-desktop-schemas  # gsettings as on a desktop: tests/window
    fusefat dosfstools  # a FAT image mounted in user space: a folder that ignores letter case
)
if [ "${1:-}" = "--host" ]; then
    packages+=(ardour python3-numpy)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    # apt's and dpkg's own account runs to hundreds of lines on a fresh machine: it goes to a
    # log, shown in full only when the installation fails.
    echo "Installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
    log=$(mktemp "${TMPDIR:-/tmp}/brenor-apt.XXXXXX")
    if ! { "${sudo_cmd[@]}" apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
        >"$log" 2>&1; then
        cat "$log" >&2
        echo "setup-debian: apt-get failed (log above, also in $log)" >&2
        exit 1
    fi
    rm -f "$log"
else
    echo "Debian packages: all ${#packages[@]} needed are installed"
fi

# Older builds linked a vst2.x folder into /usr/include; it would shadow the headers the
# build generates, so a stale link is removed.
if [ -L /usr/include/pluginterfaces/vst2.x ]; then
    "${sudo_cmd[@]}" rm -f /usr/include/pluginterfaces/vst2.x
fi
