# The two commands for a fresh machine are `make play` and `make test`.
PRESET ?= release
# The compiler cache keys on paths relative to the tree, so another clone hits it too.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
BUILD := build/$(PRESET)

.PHONY: all setup build play test bench format clean

all: build

setup:
	@bash scripts/setup

build: setup
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

play: build
	@bash scripts/play $(BUILD)/meadow

test: build
	ctest --preset $(PRESET)

bench: build
	@bash scripts/bench $(BUILD)

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
