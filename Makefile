# The two commands for a fresh machine are `make play` and `make test`.
PRESET ?= release
# The compiler cache keys on paths relative to the tree, so another clone hits it too.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
BUILD := build/$(PRESET)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
AUTOPLAY_SECONDS ?= 14400
AUTOPLAY_SEED ?= 1

.PHONY: all setup configure build play install test bench fuzz autoplay format clean web-nav-test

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

# libFuzzer programs (clang, address and undefined sanitizers), each run FUZZ_SECONDS.
fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz build/fuzz

# The browser build's navigation tests, run in node on the navigation wasm package.
web-nav-test:
	@bash web/nav/test/run build/web-nav-test

# A new game played to its end by the autoplayer (fails when the time runs out first);
# its balance report and money plot are build/autoplay.json and build/autoplay.png.
autoplay: configure
	cmake --build --preset $(PRESET) --target meadow
	SDL_AUDIODRIVER=dummy $(BUILD)/meadow --headless --autoplay --seconds $(AUTOPLAY_SECONDS) \
	  --seed $(AUTOPLAY_SEED) --report build/autoplay.json

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
