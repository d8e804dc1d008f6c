# The two commands of the README: `make run` and `make test`; `make bench` for the benchmarks;
# `make test-sanitize` for the tests under the sanitizers; `make fuzz` for the import's fuzz target.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test build-sanitize test-sanitize install package bench fuzz clean

deps:
	@scripts/install-deps

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Running needs the program, its template database and the language files (the program's
# own dependencies), not the tests and benchmarks.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target trovadex
	cd $(BUILD)/bin && ./trovadex

# One CTest test per GoogleTest suite (cmake/SuiteTests.cmake), the slowest first.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# The tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of
# their own: a memory fault, undefined behaviour or a leak of our code fails its test. The
# leaks that Qt and the system libraries keep until the process ends are suppressed by
# tests/sanitizer/lsan.supp (also while the build runs its template tool). A freed block stays
# unusable until 32 MB more are freed: the default 256 MB made the tests that hash passwords
# ten times slower, with fresh pages at every allocation.
SANITIZE_ENV = \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:quarantine_size_mb=32 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0

build-sanitize: deps
	@[ -f $(SANITIZE_BUILD)/build.ninja ] || cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROVADEX_SANITIZE=ON
	$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target trovadex_tests

test-sanitize: build-sanitize
	@# The suites' times of the normal run order this one too, until it has its own.
	@if [ -f $(BUILD)/Testing/Temporary/CTestCostData.txt ] && [ ! -f $(SANITIZE_BUILD)/Testing/Temporary/CTestCostData.txt ]; then \
	  mkdir -p $(SANITIZE_BUILD)/Testing/Temporary && cp $(BUILD)/Testing/Temporary/CTestCostData.txt $(SANITIZE_BUILD)/Testing/Temporary/; fi
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# Installs into PREFIX (default /usr/local; DESTDIR honoured) what `make run` runs.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same (build/trovadex_<version>_<arch>.deb).
package: build
	cd $(BUILD) && cpack

bench: build
	cd $(BUILD)/bin && ./trovadex_bench

# The libFuzzer target of the import's line reader and row parser, built with clang in a folder
# of its own and run for FUZZ_SECONDS from the import fixtures (a copy, as the fuzzer adds the
# inputs it finds to its corpus). Not part of `make test`, which runs the same entry over the
# fixtures and seeded random inputs.
fuzz: deps
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD)
	mkdir -p $(FUZZ_BUILD)/corpus && cp tests/fixtures/import/* $(FUZZ_BUILD)/corpus/
	$(FUZZ_BUILD)/import_fuzz -max_total_time=$(FUZZ_SECONDS) $(FUZZ_BUILD)/corpus

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
