# make run: install what is missing, build the program, start the window.
# make test: install what is missing, build everything, then every test: in the normal build, in
# a sanitizer build, and the page in the browsers.
# make windows: the Windows program, cross-built; make windows-installer: its setup program;
# make windows-msi: its Windows Installer package; make test-windows: the tests of all three
# under Wine, and make test-windows-wine10: the program under Debian 13's Wine 10 as well, read
# through UI Automation too.
# make web: the page, build-web/arraydemo.html, and the installable site, build-web/site/;
# make test-web: their tests in Chromium, Firefox and WebKit.
# make portable: the portable Linux folder as a .tar.xz, for distributions without Debian's Qt,
# and as an .rpm and a .deb for the computer labs of systems without Qt 6;
# make test-portable: their tests in bare Debian 11, 12 and 13 roots.
# make dist: every one of those, and the .deb, in dist/ with their checksums.
#
# Each build is a preset of CMakePresets.json (default, sanitize, release, windows, web), so that
# cmake --preset NAME, cmake --build --preset NAME and ctest --preset NAME do the same by hand.
# Packages are checked once per make run, whatever the targets.
JOBS ?= $(shell nproc)
# WERROR=ON turns compiler warnings into errors, as .ci/run does; the presets read it.
WERROR ?= OFF
export ARRAYDEMO_WERROR = $(WERROR)
# Every date in what is built and packed, by default the commit's: the same commit gives the same
# release whenever it is built. A distribution building from a source archive sets its own.
# TESTS=OFF builds the programs without their tests, as the release's second build does.
TESTS ?= ON
SOURCE_DATE_EPOCH ?= $(shell bash scripts/release-date.sh 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif
SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
# Every shell script, the sourced ones included (.shellcheckrc: sources are found from each
# script's folder).
SCRIPTS = $(shell git ls-files --cached --others --exclude-standard '*.sh') .ci/run \
	app/portable/arraydemo
# No package runs a script of its own at install (the Nu checker's would fetch a Java).
NPM_CI = cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts

.PHONY: deps deps-windows deps-web configure window build run test test-quick test-sanitize \
	test-desktop test-desktops test-debian13 test-debian13-desktop test-debian13-package spoken-releases \
	sanitize bench bench-native package portable test-portable windows windows-installer windows-msi test-windows \
	test-windows-wine10 bench-windows web run-web test-web bench-web dist check-dist verify-release format format-check shellcheck clean

deps:
	@bash scripts/setup.sh
deps-windows:
	@bash scripts/setup.sh windows
deps-web:
	@bash scripts/setup.sh web

configure: deps
	cmake --preset default -DBUILD_TESTING=$(TESTS)

# The program alone: what make run needs.
window: configure
	cmake --build --preset window -j$(JOBS)

build: configure
	cmake --build --preset default -j$(JOBS)

run: window
	build/app/arraydemo

# The three sets of suites share no display, port or folder: make -j3 test runs them side by side.
test: test-desktop test-sanitize test-web

# The suites that take seconds (label quick); the rest carries the label slow.
test-quick: build
	ctest --preset quick

# AddressSanitizer and UndefinedBehaviorSanitizer over every test.
sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j$(JOBS)

test-sanitize: sanitize
	ctest --preset sanitize

# The desktop suites alone (the default test preset): what test-debian13 runs in Debian 13.
test-desktop: build
	ctest --preset default

# The same on Debian 13 (Qt 6.8, GCC 14, Orca 48), inside a root of that release that
# scripts/debian-root.sh makes once per machine from Debian's archive and enters as root; there
# the .deb built here, installed with apt, through the end-to-end checks; then what Orca heard
# on each release, side by side. The portable folder's .deb is installed there first, and the
# .deb built here takes its place.
# (No recipe here runs make again: under make -j a second make would build in a folder that
# another recipe is testing in.)
DEBIAN13_PACKAGE = ARRAYDEMO_ROOT_KEEP=$(CURDIR)/build bash scripts/debian-root.sh trixie -- \
	bash tests/package/installed.sh "$$(cd build && ls -t arraydemo_*_amd64.deb | head -n 1 | sed 's|^|/keep/|')" \
	"$$(cd build && ls -t arraydemo-portable_*_amd64.deb | head -n 1 | sed 's|^|/keep/|')"
SPOKEN_RELEASES = /usr/bin/python3 tests/orca/releases.py build/spoken-desktop.json \
	build/debian13/spoken-desktop.json
test-debian13: test-debian13-desktop test-debian13-package
	@if [ -f build/spoken-desktop.json ]; then $(SPOKEN_RELEASES); \
	else echo "make spoken-releases: what Orca heard here and on Debian 13, side by side"; fi

# The spoken desktop run's figures here and in the Debian 13 root (test-debian13), side by side.
spoken-releases: build
	test -f build/spoken-desktop.json || ctest --preset default -R '^spoken_desktop$$'
	$(SPOKEN_RELEASES)

# The desktop suites alone in the Debian 13 root.
test-debian13-desktop: package
	rm -f build/debian13/spoken-desktop.json
	ARRAYDEMO_ROOT_KEEP=$(CURDIR)/build/debian13 bash scripts/debian-root.sh trixie -- sh -c \
		'make test-desktop WERROR=$(WERROR) JOBS=$(JOBS); s=$$?; cp build/spoken-desktop.json /keep/; exit $$s'

# Only the .deb built here, installed in the Debian 13 root (after the portable folder's).
test-debian13-package: package portable
	$(DEBIAN13_PACKAGE)

# A .deb of the program in build/. Its folders and files are readable by all and writable by
# their owner alone, whatever the umask.
package: build
	cd build && umask 022 && cpack -G DEB

# build/arraydemo-<version>-linux-x86_64.tar.xz: one folder with the program, Qt's libraries and
# plugins, the C++ run-time and Tahoma, for any x86-64 desktop Linux whose C library is 2.28 or
# later; built in a Debian 11 root against a Qt that scripts/qt-portable.sh builds there once per
# machine into ~/.cache/arraydemo (about 40 minutes on two cores). The same folder as
# build/arraydemo-<version>-1.x86_64.rpm and build/arraydemo-portable_<version>_amd64.deb.
PORTABLE = $$(ls -t build/arraydemo-*-linux-x86_64.tar.xz | head -n 1)
portable: deps
	bash scripts/portable.sh
	bash scripts/portable-packages.sh $(PORTABLE)

# That archive unpacked by an ordinary user in bare Debian 11, 12 and 13 roots (no Qt, no fonts)
# that scripts/debian-root.sh makes once per machine, and driven on a display of this machine;
# the window is compared with the one the default build draws. Then in the Debian 11 root the
# .deb installed with apt and started from its menu entry, and the .rpm read by rpmlint and its
# requirements found among that root's libraries. First, that a root is entered on a machine
# whose /tmp was just emptied, before any X server has run there, and that the .deb packed in
# a /tmp in memory is the same.
test-portable: portable package
	bash tests/package/fresh-tmp.sh bookworm --bare
	bash scripts/debian-root.sh bullseye --bare --host -- bash tests/package/portable.sh $(PORTABLE)
	bash scripts/debian-root.sh bookworm --bare --host -- bash tests/package/portable.sh $(PORTABLE)
	bash scripts/debian-root.sh trixie --bare --host -- bash tests/package/portable.sh $(PORTABLE)
	bash scripts/debian-root.sh bullseye --bare --host -- bash tests/package/lab-packages.sh \
		$$(ls -t build/arraydemo-portable_*_amd64.deb | head -n 1) \
		$$(ls -t build/arraydemo-*-1.x86_64.rpm | head -n 1)

# The window under the window managers and compositors of the desktops learners have, as Debian
# 12 ships them, in a root of their packages that scripts/debian-root.sh makes once per machine;
# DESKTOPS names some of them (tests/e2e/managers.sh lists them all).
DESKTOPS ?= xfwm4 kwin_x11 mutter marco metacity icewm fluxbox openbox sway kwin_wayland \
	mutter_wayland
test-desktops: build
	bash scripts/debian-root.sh bookworm --desktops --host -- \
		bash tests/e2e/managers.sh build/app/arraydemo $(DESKTOPS)

# Start-up, memory, step latency, idle cost and cadence against a bare Qt window, and the page's.
bench: bench-native bench-web

bench-native: deps
	cmake --preset release
	cmake --build --preset release -j$(JOBS)
	bash bench/run.sh build-release

# A self-contained build-windows/arraydemo.exe. The first build on a machine builds a static
# Qt for MinGW from Debian's source into ~/.cache/arraydemo (about 25 minutes on two cores).
windows: build deps-windows
	bash scripts/windows.sh -DBUILD_TESTING=$(TESTS)

# build-windows/arraydemo-<version>-setup.exe around that same arraydemo.exe, with NSIS.
windows-installer: windows
	cmake --build --preset windows --target installer

# build-windows/arraydemo-<version>.msi around that same arraydemo.exe, with wixl.
windows-msi: windows
	cmake --build --preset windows --target msi

test-windows: windows-installer windows-msi test-windows-wine10
	bash scripts/test-windows.sh

# Under the Wine 10 of a Debian 13 root that scripts/debian-root.sh makes once per machine: the
# program as a screen reader reads it through UI Automation, and the notification it raises for
# each step (Debian 12's Wine 8 has neither the client nor the call); the window at each scale,
# where Wine 10, as Windows, would stretch a program unaware of it; the end-to-end suite, two
# monitors and a small desktop, and the setup program.
test-windows-wine10: windows-installer
	ARRAYDEMO_ROOT_KEEP=$(CURDIR)/build-windows bash scripts/debian-root.sh trixie --wine -- \
		bash tests/windows/wine10.sh /keep \
		"$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)" \
		"$$(sed -n 's/^ARRAYDEMO_WEB_ADDRESS:STRING=//p' build-windows/CMakeCache.txt)"

# Size, start-up, memory and the timer of the Windows build, under Wine.
bench-windows: build deps-windows
	bash scripts/windows.sh -DARRAYDEMO_BENCH=ON
	bash bench/windows.sh build-windows

# The page in one file, build-web/arraydemo.html, with the engine as WebAssembly inside, and the
# same page as an installable site that works offline, build-web/site/.
web: build deps-web
	bash scripts/web.sh -DBUILD_TESTING=$(TESTS)

run-web: web
	xdg-open build-web/arraydemo.html

# The page in Chromium, Firefox and WebKit; puppeteer-core comes from npm as web/package-lock.json
# pins it, and WebKit is driven through its WebDriver.
test-web: web
	$(NPM_CI)
	ctest --preset web

# The page's weight, its time to ready and a step's time, in headless Chromium and in WebKit.
bench-web: web
	$(NPM_CI)
	bash bench/web.sh build-web/arraydemo.html

# A release in dist/: the .deb, the portable Linux folder, the Windows program, its setup program
# and package, the page and the site as a .zip, each name with the version, and SHA256SUMS.
# Signed, given a code-signing certificate: ARRAYDEMO_SIGN_PKCS12=FILE and
# ARRAYDEMO_SIGN_PASSWORD_FILE=FILE (or ARRAYDEMO_SIGN_PASSWORD), ARRAYDEMO_SIGN_TIMESTAMP=URL;
# and SHA256SUMS.asc, given ARRAYDEMO_GPG_KEY=KEY (scripts/sign.sh, docs/release.md).
dist: package portable windows-installer windows-msi web
	bash scripts/dist.sh

# The release folder's own checks: its files, the comparison that verify-release ends with, on
# copies of it with faults put in, and its signatures, on copies signed with a throw-away
# certificate and key.
check-dist: dist
	bash tests/package/dist.sh dist
	bash tests/package/reproducible.sh dist
	bash tests/package/signing.sh dist

# The release built a second time from the same source in another folder, under another umask,
# time zone and locale, and compared with dist/ file by file; each difference is named and shown
# by diffoscope. A signed release is built again with its own signatures put on; its
# SHA256SUMS.asc is checked against ARRAYDEMO_GPG_KEYRING=FILE where that is given.
verify-release: dist
	bash scripts/verify-release.sh dist

format: deps
	@clang-format -i $(SOURCES)

format-check: deps
	@clang-format --dry-run -Werror $(SOURCES) && echo "clang-format: $(words $(SOURCES)) files clean"

shellcheck: deps
	@shellcheck $(SCRIPTS) && echo "shellcheck: $(words $(SCRIPTS)) scripts clean"

clean:
	rm -rf build build-asan build-release build-windows build-web build-portable dist
