# The two commands for a fresh machine are `make play` and `make test`.
PRESET ?= release
# The compiler cache keys on paths relative to the tree, so another clone hits it too.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
BUILD := build/$(PRESET)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
# How the long-run checks play: the one place to change the player they drive (a play
# script works too: PLAY="--play-script tests/fixtures/play/first_sale.json" PLAY_SECONDS=90).
PLAY ?= --autoplay
PLAY_SECONDS ?= 600
KILLS ?= 50
KILL_SEED ?= 17
SOAK_HOURS ?= 24
FUZZ_RUNS ?= 1000000
FUZZ_PLAY_SECONDS ?= $(PLAY_SECONDS)
AUTOPLAY_SECONDS ?= 14400
AUTOPLAY_SEED ?= 1

.PHONY: all setup configure build play install test bench fuzz fuzz-long killtest soak autoplay format clean web-nav-test
.PHONY: setup-web web serve-web test-web

all: build

setup:
	@bash scripts/setup

configure: setup
	cmake --preset $(PRESET) >/dev/null

build: configure
	cmake --build --preset $(PRESET)

# Playing needs only the game, not the tests and benchmarks.
play: configure
	cmake --build --preset $(PRESET) --target meadow
	@bash scripts/play $(BUILD)/meadow

# The game, its content, a launcher and its icon under PREFIX (bin/, share/).
install: configure
	cmake --build --preset $(PRESET) --target meadow meadow_desktop_icon
	cmake --install $(BUILD) --prefix $(PREFIX)

test: build
	ctest --preset $(PRESET)

bench: build
	@bash scripts/bench $(BUILD)

# libFuzzer programs, each run FUZZ_SECONDS. They are built in the sanitizer build of
# `make test PRESET=asan` (clang, address and undefined sanitizers), on its objects.
fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz build/asan

# The browser build's navigation tests, run in node on the navigation wasm package.
web-nav-test:
	@bash web/nav/test/run build/web-nav-test

# Every fuzzer for FUZZ_RUNS inputs (a million by default) instead of a time, from seeds
# that also hold the records of a save written by a long play and the test play scripts.
fuzz-long: configure
	cmake --build --preset $(PRESET) --target meadow
	rm -rf build/fuzz-play && mkdir -p build/fuzz-play
	# A play of a few minutes ends before the game does: the autoplayer's exit 4 is expected.
	SDL_AUDIODRIVER=dummy $(BUILD)/meadow --headless --seconds $(FUZZ_PLAY_SECONDS) \
	  --save-dir build/fuzz-play $(PLAY) || [ $$? -eq 4 ]
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_SEEDS_FROM="build/fuzz-play/save.db tests/fixtures/play" \
	  bash scripts/fuzz build/asan

# KILLS SIGKILLs at random moments of headless play (seed KILL_SEED); every save must pass
# SQLite's integrity check, load, and keep every unit of money.
killtest: configure
	cmake --build --preset $(PRESET) --target meadow
	python3 scripts/killtest $(BUILD)/meadow --kills $(KILLS) --seed $(KILL_SEED) \
	  --seconds $(PLAY_SECONDS) --play="$(PLAY)"

# SOAK_HOURS game hours of headless play: flat memory, balanced accounts, a clean log and
# no customer stuck. The report, log and memory samples stay in build/soak/.
soak: configure
	cmake --build --preset $(PRESET) --target meadow
	python3 scripts/soak $(BUILD)/meadow --hours $(SOAK_HOURS) \
	  --play="$(PLAY)$(if $(findstring --autoplay,$(PLAY)), --play-on)"

# A new game played to its end by the autoplayer (fails when the time runs out first);
# its balance report and money plot are build/autoplay.json and build/autoplay.png.
autoplay: configure
	cmake --build --preset $(PRESET) --target meadow
	SDL_AUDIODRIVER=dummy $(BUILD)/meadow --headless --autoplay --seconds $(AUTOPLAY_SECONDS) \
	  --seed $(AUTOPLAY_SEED) --report build/autoplay.json

# The browser build: a phone page in build/web/ (emscripten; libraries from scripts/setup-web).
WEB_BUILD := build/wasm
WEB_PORT ?= 8080
export NODE_PATH := /usr/share/nodejs
setup-web: setup
	@bash scripts/setup-web

web: setup-web
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) --target meadow_icon
	emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WEB_BUILD)
	@if [ -x web/nav/stage ]; then web/nav/stage build/web; fi
	$(BUILD)/meadow_icon build/web/icon-192.png 192
	$(BUILD)/meadow_icon build/web/icon-512.png 512

# On this machine only (127.0.0.1).
serve-web:
	node web/serve.mjs $(WEB_PORT)

# Headless Chromium plays the page on a phone viewport; skips when no browser can run.
test-web: web
	node web/test/browser.mjs

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
