# Quick start: `make run` starts the workbench, `make test` runs every test.
# Each keeps its own build folder, so switching between them rebuilds nothing:
# `make run` builds only the programs (no GoogleTest, no Google Benchmark) in
# RUN_BUILD; `make test` and `make bench` build everything in BUILD.
BUILD ?= build
RUN_BUILD ?= build-run
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_WORKERS ?= 1

.PHONY: all deps configure build run-build run test package test-sanitize fuzz bench clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run-build: deps
	@cmake -S . -B $(RUN_BUILD) -G Ninja -DLATINSQUARE_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RUN_BUILD) -j $(JOBS)

run: run-build
	@$(RUN_BUILD)/src/app/latinsquare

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
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# Runs the file-reader fuzz targets for FUZZ_SECONDS each (clang and libFuzzer).
fuzz:
	@bash scripts/install-deps --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DLATINSQUARE_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target table_fuzz csv_fuzz long_csv_fuzz exact_cache_fuzz paste_fuzz contrast_fuzz label_fuzz workbook_fuzz
	@bash scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_WORKERS)

bench: build
	@$(BUILD)/bench/latinsquare_bench

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
