# Thin wrapper over the CMake presets.
#   make        builds the program at build/obc-appgen
#   make run    builds and starts it
#   make test   builds and runs every test
#   make sanitize-test   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   make bench  builds the benchmarks and probes
#   make fuzz   builds the libFuzzer targets at build-fuzz/fuzz/ (clang); .ci/steps/40-fuzz.sh runs them

.PHONY: all build run test sanitize-test bench fuzz format clean packages

all: build

packages:
	@scripts/need-packages

build: packages
	@cmake --preset release >/dev/null
	@cmake --build --preset release

run: build
	@./build/obc-appgen

test: build
	@ctest --preset release

sanitize-test: packages
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize

bench: build

fuzz: packages
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	@rm -rf build build-debug build-sanitize build-fuzz
