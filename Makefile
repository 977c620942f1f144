# make run: install what is missing, build, start the window.
# make test: the same, then every test, in the normal build and in a sanitizer build.
# make windows: the Windows program, cross-built; make test-windows: its tests under Wine.
BUILD ?= build
SANITIZE_BUILD ?= build-asan
BENCH_BUILD ?= build-release
WINDOWS_BUILD ?= build-windows
TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-sanitize bench package windows test-windows bench-windows clean

deps:
	@bash scripts/setup.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/app/arraydemo

test: build
	ctest --test-dir $(BUILD) --output-on-failure
	$(MAKE) --no-print-directory test-sanitize

# AddressSanitizer and UndefinedBehaviorSanitizer over every test.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DARRAYDEMO_SANITIZE=ON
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

# A self-contained build-windows/arraydemo.exe. The first build on a machine builds a static
# Qt for MinGW from Debian's source into ~/.cache/arraydemo (about 25 minutes on two cores).
windows: build
	@bash scripts/setup.sh windows
	bash scripts/windows.sh $(WINDOWS_BUILD) $(BUILD)

test-windows: windows
	bash scripts/test-windows.sh $(WINDOWS_BUILD)

# Size, start-up, memory and the timer of the Windows build, under Wine.
bench-windows: build
	@bash scripts/setup.sh windows
	bash scripts/windows.sh $(WINDOWS_BUILD) $(BUILD) -DARRAYDEMO_BENCH=ON
	bash bench/windows.sh $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD)
