# Thin wrapper over the CMake presets.
#   make        builds the program at build/obc-appgen
#   make run    builds and starts it
#   make test   builds and runs every test
#   make sanitize-test   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   make bench  builds the benchmarks and probes
#   make web    builds the web page in build-web/ (emscripten)
#   make web-test   builds it and runs its tests: the core's unit tests under node, the page in
#                   headless Chromium

.PHONY: all build run test sanitize-test bench format clean packages web web-test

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

web: packages
	@emcmake cmake --preset web >/dev/null
	@cmake --build --preset web

web-test: web
	@cd web/tests && npm ci --no-audit --no-fund --loglevel=error
	@ctest --preset web

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	@rm -rf build build-debug build-sanitize build-web
