# Icefloe: `make run` starts the game, `make test` runs every test.
# Both install what is missing first (Debian packages), then configure and build.

BUILD      := build
BUILD_ASAN := build-asan
BUILD_FUZZ := build-fuzz
JOBS       ?= $(shell nproc)
# `make fuzz`: seconds per fuzz target; `make soak`: game seconds per scene and crash tries.
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 600
CRASH_TRIES  ?= 2000

.PHONY: all deps configure build run sim test test-asan fuzz soak bench install clean

all: build

deps:
	@tools/setup-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt CMakePresets.json | deps
	cmake --preset default

$(BUILD_ASAN)/build.ninja: CMakeLists.txt CMakePresets.json | deps
	cmake --preset asan

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build --preset default -j $(JOBS)

run: build
	@tools/run-game.sh $(BUILD)/bin/icefloe $(ARGS)

sim: build
	$(BUILD)/bin/icefloe-sim $(ARGS)

test: build
	ctest --preset default -j $(JOBS)

test-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The fuzz targets (clang, libFuzzer, both sanitizers) link the optimised build's libraries.
$(BUILD_FUZZ)/build.ninja: CMakeLists.txt CMakePresets.json | deps
	cmake --preset fuzz

fuzz: build $(BUILD_FUZZ)/build.ninja
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_targets
	tools/run-fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS) $(JOBS)

# The long soak: the menu and every level for SOAK_SECONDS of game time each under the sanitizers,
# then CRASH_TRIES saves killed at random moments (the tests run a short soak and 200 tries).
soak: build deps $(BUILD_ASAN)/build.ninja
	cmake --build --preset asan -j $(JOBS) --target icefloe-soak
	ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(BUILD_ASAN)/bin/icefloe-soak --seconds $(SOAK_SECONDS)
	ICEFLOE_CRASH_TRIES=$(CRASH_TRIES) $(BUILD)/bin/fault_tests --gtest_filter='CrashConsistencyTest.*'

bench: build
	@tools/run-benchmarks.sh $(BUILD)/bench

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
