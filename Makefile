# Thin wrapper over the CMake presets. Each target first makes sure the Debian packages it needs
# are present (scripts/need-packages with the lists of scripts/packages/ it names below).
#   make        builds the programs: build/obc-appgen (and build/obc-appgen-window where SDL2 is found)
#   make run    builds and starts it
#   make test   builds and runs every test, in parallel (JOBS, default: the machine's cores), the web
#               page's and the DOS program's included
#   make native-test     the program's own tests alone (ctest -R NAME in build/ runs one by name)
#   make sanitize-test   the same native tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   make bench  builds the benchmarks and probes
#   make fuzz   builds the libFuzzer targets at build-fuzz/fuzz/ (clang); .ci/steps/40-fuzz.sh runs them
#   make install     installs into PREFIX (/usr/local), staged under DESTDIR if given
#   make uninstall   removes every file the last install put in place (the same DESTDIR)
#   make package     builds the Debian package build-package/obc-appgen_VERSION_ARCH.deb
#   make web    builds the web page in build-web/ (emscripten)
#   make dos    builds the DOS program build-dos/OBCAPP.COM (g++ -m16)
#   make dos-test   builds it and runs it in DOSBox under Xvfb, checking screenshots and files
#   make dos-run    builds it and starts it in a DOSBox window
#   make windows    builds the Windows program build-windows/obc-appgen.exe (mingw-w64)
#   make windows-test   builds it with its unit tests and runs them and the program under wine
#   make web-test   builds it and runs its tests: the core's unit tests under node, the page in
#                   headless Chromium
#   make checks the checks CI makes of the tree: includes and calls across the layers, code map,
#               source lists, format, the build with warnings as errors
#   make format      formats every tracked source with the committed clang-format config
#   make clean       removes every build folder
#   make ordering   traces the program's runs and writes cmake/code_order.txt, the order its code
#                   is laid out in (after a change to the code on a run's path); then relinks it
#   make ordering-check   the same runs, compared with cmake/code_order.txt (CI)

.PHONY: all build run test native-test sanitize-test bench fuzz install uninstall package web \
        web-test checks format clean dos dos-test dos-run windows windows-test ordering \
        ordering-check

PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

# The package lists each target needs.
NEED_BUILD   := build
NEED_TEST    := build test colour window bbs-terminal
NEED_BENCH   := build bench colour window
NEED_FUZZ    := build fuzz
NEED_PACKAGE := build package window
NEED_WEB     := web
NEED_DOS     := build dos
NEED_WINDOWS := build windows
NEED_CHECKS  := checks $(NEED_TEST) bench
NEED_ORDER   := $(NEED_TEST)

all: build

build:
	@scripts/need-packages $(NEED_BUILD)
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target programs

run: build
	@./build/obc-appgen

# Every test: the program's, the web page's (under node and in headless Chromium), the DOS
# program's (in DOSBox) and the Windows program's (under wine). With 6 jobs or more the suites run
# side by side, each building and testing with its share of JOBS (the DOS tests drive one DOSBox
# at a time, the page's tests one browser), each one's output shown whole when it ends, every
# suite run even if one fails; with fewer, one after the other. The packages are seen to first,
# once for all.
WEB_JOBS_SHARE     := $(shell echo $$(( $(JOBS) / 4 )))
WINDOWS_JOBS_SHARE := $(shell echo $$(( $(JOBS) / 5 )))
NATIVE_JOBS_SHARE  := $(shell echo $$(( $(JOBS) - $(JOBS) / 4 - $(JOBS) / 5 - 1 )))
test:
	@scripts/need-packages $(NEED_TEST) $(NEED_WEB) $(NEED_DOS)
	@scripts/need-packages $(NEED_WINDOWS) 2>/dev/null || true
	@if [ $(JOBS) -ge 6 ]; then \
	  $(MAKE) --no-print-directory -k -j 4 --output-sync=recurse \
	    native-test web-test dos-test windows-test NATIVE_JOBS=$(NATIVE_JOBS_SHARE) \
	    WEB_JOBS=$(WEB_JOBS_SHARE) WINDOWS_JOBS=$(WINDOWS_JOBS_SHARE); \
	else \
	  $(MAKE) --no-print-directory native-test && $(MAKE) --no-print-directory web-test && \
	  $(MAKE) --no-print-directory dos-test && $(MAKE) --no-print-directory windows-test; \
	fi

# The jobs of one suite's build and tests when it runs alone: JOBS.
NATIVE_JOBS  ?= $(JOBS)
WEB_JOBS     ?= $(JOBS)
WINDOWS_JOBS ?= $(JOBS)

native-test:
	@scripts/need-packages $(NEED_TEST)
	@cmake --preset release -DOBC_TESTS=ON >/dev/null
	@cmake --build --preset release -j $(NATIVE_JOBS)
	@ctest --preset release -j $(NATIVE_JOBS)

sanitize-test:
	@scripts/need-packages $(NEED_TEST)
	@cmake --preset sanitize -DOBC_TESTS=ON >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize -j $(JOBS)

bench:
	@scripts/need-packages $(NEED_BENCH)
	@cmake --preset release -DOBC_BENCH=ON >/dev/null
	@cmake --build --preset release

fuzz:
	@scripts/need-packages $(NEED_FUZZ)
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

install: build
	@DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" cmake --build build --target uninstall

# The package's programs are built for their place under /usr, in a build folder of their own.
package:
	@scripts/need-packages $(NEED_PACKAGE)
	@cmake --preset package >/dev/null
	@cmake --build --preset package
	@cd build-package && cpack -G DEB

web:
	@scripts/need-packages $(NEED_WEB)
	@cd web/tools && npm ci --no-audit --no-fund --loglevel=error
	@emcmake cmake --preset web >/dev/null
	@cmake --build --preset web -j $(WEB_JOBS)

web-test: web
	@cd web/tests && npm ci --no-audit --no-fund --loglevel=error
	@ctest --preset web -j $(WEB_JOBS)

checks:
	@scripts/need-packages $(NEED_CHECKS)
	@bash .ci/steps/10-checks.sh

# The traced runs need the tests' terminal harness; the program they trace is the one built.
ordering:
	@scripts/need-packages $(NEED_ORDER)
	@cmake --preset release -DOBC_TESTS=ON >/dev/null
	@cmake --build --preset release --target order_run
	@build/tools/code_order/order_run cmake/code_order.txt
	@cmake --build --preset release --target obc-appgen

ordering-check:
	@scripts/need-packages $(NEED_ORDER)
	@cmake --preset release -DOBC_TESTS=ON >/dev/null
	@cmake --build --preset release --target order_run
	@build/tools/code_order/order_run build/code_order.traced
	@scripts/check-code-order build/obc-appgen cmake/code_order.txt build/code_order.traced

dos:
	@scripts/need-packages $(NEED_DOS)
	@cmake --preset dos >/dev/null
	@cmake --build --preset dos

# The DOS tests read nothing: their input is /dev/null, never a stream that is closed or that
# make gives no job (as it does to the suites of make test side by side), with which DOSBox has
# ended at start before its window showed.
dos-test: dos
	@dos/tests/run-tests build-dos/OBCAPP.COM </dev/null

dos-run: dos
	@dos/run-in-dosbox build-dos/OBCAPP.COM

windows:
	@scripts/need-packages $(NEED_WINDOWS)
	@cmake --preset windows -DOBC_TESTS=OFF >/dev/null
	@cmake --build --preset windows

# Where wine cannot be installed (not root, no Debian), the Windows tests are skipped with their
# reason.
windows-test:
	@if scripts/need-packages $(NEED_WINDOWS) 2>/dev/null && command -v wine >/dev/null; then \
	  cmake --preset windows -DOBC_TESTS=ON >/dev/null && \
	  cmake --build --preset windows -j $(WINDOWS_JOBS) && ctest --preset windows -j $(WINDOWS_JOBS); \
	else echo "windows-test: skipped: wine and mingw-w64 are not installed (scripts/packages/windows.txt)"; fi

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	@rm -rf build build-debug build-sanitize build-fuzz build-werror build-package build-web build-dos build-windows
