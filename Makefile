# Quick start: `make run` starts the workbench, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_WORKERS ?= 1

.PHONY: all deps configure build run test package test-sanitize fuzz bench clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/src/app/latinsquare ]; then $(BUILD)/src/app/latinsquare; \
	else $(BUILD)/src/cli/latinsquare-cli --help; fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package, latinsquare_<version>_amd64.deb, in the build folder.
package: build
	@cmake --build $(BUILD) --target package

# The same tests built with AddressSanitizer and UBSan, in a folder of their own.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DLATINSQUARE_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# Runs the file-reader fuzz targets for FUZZ_SECONDS each (clang and libFuzzer).
fuzz:
	@bash scripts/install-deps --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DLATINSQUARE_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target table_fuzz csv_fuzz
	@bash scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_WORKERS)

bench: build
	@$(BUILD)/bench/latinsquare_bench

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
