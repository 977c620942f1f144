# make run: install what is missing, build, start the window.
# make test: the same, then every test, in the normal build and in a sanitizer build.
# make windows: the Windows program, cross-built; make windows-installer: its setup program;
# make test-windows: the tests of both under Wine.
# make web: the page, build-web/arraydemo.html; make test-web: its tests in Chromium and Firefox.
BUILD ?= build
SANITIZE_BUILD ?= build-asan
BENCH_BUILD ?= build-release
WINDOWS_BUILD ?= build-windows
WEB_BUILD ?= build-web
TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# WERROR=ON turns compiler warnings into errors, as .ci/run does.
WERROR ?= OFF
SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h')

.PHONY: deps configure build run test test-quick test-sanitize bench package windows windows-installer test-windows bench-windows web run-web test-web bench-web format format-check clean

deps:
	@bash scripts/setup.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) -DARRAYDEMO_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/app/arraydemo

test: build
	ctest --test-dir $(BUILD) --output-on-failure
	$(MAKE) --no-print-directory test-sanitize
	$(MAKE) --no-print-directory test-web

# The suites that take seconds: engine, screen, layout, window, timer, error report. The rest
# (end-to-end, Wayland, storm, memcheck, AT-SPI, package) carries the label slow.
test-quick: build
	ctest --test-dir $(BUILD) --output-on-failure -L quick

# AddressSanitizer and UndefinedBehaviorSanitizer over every test.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DARRAYDEMO_SANITIZE=ON \
	    -DARRAYDEMO_WERROR=$(WERROR)
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure

# A .deb of the program in build/.
package: build
	cd $(BUILD) && cpack -G DEB

# Start-up, memory, step latency, idle cost and cadence against a bare Qt window.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DARRAYDEMO_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	bash bench/run.sh $(BENCH_BUILD)
	$(MAKE) --no-print-directory bench-web

# A self-contained build-windows/arraydemo.exe. The first build on a machine builds a static
# Qt for MinGW from Debian's source into ~/.cache/arraydemo (about 25 minutes on two cores).
windows: build
	@bash scripts/setup.sh windows
	bash scripts/windows.sh $(WINDOWS_BUILD) $(BUILD) -DARRAYDEMO_WERROR=$(WERROR)

# build-windows/arraydemo-<version>-setup.exe around that same arraydemo.exe, with NSIS.
windows-installer: windows
	cmake --build $(WINDOWS_BUILD) --target installer

test-windows: windows-installer
	bash scripts/test-windows.sh $(WINDOWS_BUILD)

# Size, start-up, memory and the timer of the Windows build, under Wine.
bench-windows: build
	@bash scripts/setup.sh windows
	bash scripts/windows.sh $(WINDOWS_BUILD) $(BUILD) -DARRAYDEMO_BENCH=ON
	bash bench/windows.sh $(WINDOWS_BUILD)

# The page in one file, build-web/arraydemo.html, with the engine as WebAssembly inside.
web: build
	@bash scripts/setup.sh web
	bash scripts/web.sh $(WEB_BUILD) $(BUILD) -DARRAYDEMO_WERROR=$(WERROR)

run-web: web
	xdg-open $(WEB_BUILD)/arraydemo.html

# The page in Chromium and Firefox; puppeteer-core comes from npm as web/package-lock.json pins it.
test-web: web
	cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	ctest --test-dir $(WEB_BUILD) --output-on-failure

# The page's weight, its time to ready and a step's time, in headless Chromium.
bench-web: web
	cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	bash bench/web.sh $(WEB_BUILD)/arraydemo.html

format: deps
	@clang-format -i $(SOURCES)

format-check: deps
	@clang-format --dry-run -Werror $(SOURCES) && echo "clang-format: $(words $(SOURCES)) files clean"

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD)
