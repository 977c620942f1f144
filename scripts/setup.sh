#!/usr/bin/env bash
# Installs whatever the build, the window and the tests need and is not yet on this machine.
# Debian 12 or Ubuntu; uses apt-get (through sudo when not root) and downloads nothing else.
# "setup.sh windows" installs what the Windows build and its tests under Wine need as well;
# "setup.sh web" what the page's build and its tests in the browsers need. With --list last
# ("setup.sh --list", "setup.sh web --list") it prints the packages, one a line, and installs
# nothing.
set -euo pipefail

packages=(
    # build
    cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev clang-format git
    shellcheck
    # the window's fonts: the bold texts fall back to DejaVu Sans Condensed, the regular ones
    # use the Tahoma that ships with Wine's fonts
    fonts-dejavu-core fonts-dejavu-extra fonts-wine
    # tests on a real X display
    xvfb xauth openbox xdotool xclip x11-utils x11-xkb-utils x11-xserver-utils imagemagick bc
    # EWMH requests to the desktops' window managers
    wmctrl
    # two monitors side by side, drawn by Xorg's dummy driver
    xserver-xorg-core xserver-xorg-video-dummy
    # tests in a Wayland session, native and through XWayland
    weston xwayland qt6-wayland
    # robustness
    valgrind
    # install, package and the Windows resources
    desktop-file-utils appstream dpkg-dev file binutils-mingw-w64-x86-64 lintian man-db
    # the portable folder: its libraries find each other through $ORIGIN; its .rpm, and the
    # checker of RPM packages
    patchelf rpm rpmlint
    # the accessibility check through AT-SPI
    at-spi2-core python3 python3-pyatspi python3-gi dbus-daemon
    # the screen reader the spoken-run tests listen with
    orca speech-dispatcher python3-speechd gsettings-desktop-schemas
    # how long what it says takes to hear, in a Russian voice
    espeak-ng
)
if [ "${1:-}" = windows ]; then
    packages+=(
        # the cross toolchain and what building Qt from Debian's source needs
        g++-mingw-w64-x86-64-posix ninja-build dpkg-dev xz-utils perl python3
        # running and testing the Windows program
        wine wine64
        # the setup program, the Windows Installer package and the tools that read it
        nsis wixl msitools
        # the release built twice and compared, and what differs shown
        diffoscope-minimal
        # the package's summary rewritten in place, in its compound document
        python3-olefile
        # the release signed: Authenticode (osslsigncode), OpenPGP (gpg and its agent, which
        # holds the key, and gpgv), the tests' throw-away certificates (openssl) and the setup
        # program unpacked to show the signed program inside (7-Zip)
        osslsigncode gpg gpg-agent gpgv openssl 7zip
    )
fi
if [ "${1:-}" = web ]; then
    packages+=(
        # the engine as WebAssembly, and the font cut down for the page
        emscripten python3-fonttools python3-brotli
        # the browsers the page is tested in, driven by puppeteer-core from npm, and WebKit,
        # Safari's engine, driven through its WebDriver
        chromium firefox-esr webkit2gtk-driver
        # make run-web opens the page in the default browser
        xdg-utils
        # the Nu HTML Checker (npm vnu-jar) runs on Java
        default-jre-headless
    )
    # The machine's own node and npm serve where there are; Debian's otherwise.
    command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

if [ "${!#:-}" = --list ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

# Two of these at once (make -j) take turns, the second looking again at what the first left
# missing, instead of meeting at apt's lock.
exec 9>"${TMPDIR:-/tmp}/arraydemo-setup-$(id -u).lock"
flock 9
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
