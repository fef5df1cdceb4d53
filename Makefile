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

bench: build
	@tools/run-benchmarks.sh $(BUILD)/bench

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
