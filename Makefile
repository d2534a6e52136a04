# Rezova: `make run` sets up, builds and starts the program; `make test` sets up, builds and runs every suite.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: all setup build windows run test check check-host check-unit check-browser check-windows

all: build

setup:
	scripts/setup.sh

build:
	cmake -S desktop -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j$(JOBS)

windows:
	cmake -S desktop -B build-win -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/desktop/cmake/mingw-w64.cmake
	cmake --build build-win -j$(JOBS)

run: setup build
	build/rezova

# Tests that use the host's fixed port run in a private network namespace (see scripts/in-netns).
test: setup
	$(MAKE) build windows
	scripts/in-netns $(MAKE) check

check: check-host check-unit check-browser check-windows

check-host:
	ctest --test-dir build --output-on-failure -j$(JOBS)

# Pure modules, once in a zone far from UTC so local-time slips show.
check-unit:
	TZ=Pacific/Kiritimati node --test tests/unit

check-browser:
	@if ls tests/browser/*.test.js >/dev/null 2>&1; then node --test --test-concurrency=1 tests/browser; fi

check-windows:
	@if [ -x tests/windows/run.sh ]; then tests/windows/run.sh; fi
