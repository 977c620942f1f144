# make run: install what is missing, build, start the window.
# make test: the same, then every test, in the normal build and in a sanitizer build.
BUILD ?= build
SANITIZE_BUILD ?= build-asan
BENCH_BUILD ?= build-release
TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-sanitize bench package clean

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

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD)
