# Icefloe: `make run` starts the game, `make test` runs every test.
# Both install what is missing first (Debian packages), then configure and build.

BUILD      := build
BUILD_ASAN := build-asan
BUILD_FUZZ := build-fuzz
JOBS       ?= $(shell nproc)
# `make fuzz`: seconds per fuzz target; `make soak`: game seconds per scene and crash tries.
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 200000
SOAK_SITTING ?= 60000
CRASH_TRIES  ?= 2000

.PHONY: all deps configure build run sim test test-asan fuzz soak bench screenshots install clean web web-deps serve-web test-web

# The web build (the page in build-web/): its libraries are built once into a cache folder outside
# the repository (tools/web/common.sh); Debian's Emscripten finds its node modules through NODE_PATH.
BUILD_WEB_TREE := build-web-cmake
WEB_CACHE      := $(or $(ICEFLOE_WEB_CACHE),$(XDG_CACHE_HOME),$(HOME)/.cache)$(if $(ICEFLOE_WEB_CACHE),,/icefloe-web)
WEB_PORT       ?= 8080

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
# then level 5 (the one with the cloths) played by the autopilot in one sitting of SOAK_SITTING game
# seconds, then CRASH_TRIES saves killed at random moments (the tests run a short soak and 200 tries).
soak: build deps $(BUILD_ASAN)/build.ninja
	cmake --build --preset asan -j $(JOBS) --target icefloe-soak
	ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(BUILD_ASAN)/bin/icefloe-soak --seconds $(SOAK_SECONDS)
	ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(BUILD_ASAN)/bin/icefloe-soak --seconds $(SOAK_SITTING) --scene 5 --restart-every 0 \
	  --input autopilot
	ICEFLOE_CRASH_TRIES=$(CRASH_TRIES) $(BUILD)/bin/fault_tests --gtest_filter='CrashConsistencyTest.*'

bench: build
	@tools/run-benchmarks.sh $(BUILD)/bench

# Pictures of the menu, the level selection and every level in play (1280x720, software renderer)
# for the README, into docs/screenshots/.
screenshots: build
	@tools/screenshots.sh $(BUILD) docs/screenshots

# The code's one layout: `make format` lays every file out, `make format-check` fails on any drift.
format: deps
	@tools/format.sh

format-check: deps
	@tools/format.sh --check

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

web-deps:
	@tools/web/setup-deps.sh
	@ICEFLOE_WEB_CACHE=$(WEB_CACHE) JOBS=$(JOBS) tools/web/build-deps.sh

$(BUILD_WEB_TREE)/build.ninja: CMakeLists.txt CMakePresets.json | web-deps
	NODE_PATH=/usr/share/nodejs cmake --preset web -DICEFLOE_WEB_PREFIX=$(WEB_CACHE)/prefix

# The page, its .wasm and its packaged data (SHS.db from the desktop build's own conversion).
web: build web-deps $(BUILD_WEB_TREE)/build.ninja
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

# A local look at http://127.0.0.1:$(WEB_PORT)/ (HTTPS=1 HOST=0.0.0.0: a phone on the local network).
serve-web: web
	node tools/web/serve.mjs --root build-web --port $(WEB_PORT) $(if $(HOST),--host $(HOST),) $(if $(HTTPS),--https,)

# The browser test alone (make test runs it too when the page is built).
test-web: web
	node tests/web/browser-test.mjs --root build-web

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) build-web $(BUILD_WEB_TREE)
