# The two commands of the README: `make run` and `make test`; `make bench` for the benchmarks.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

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

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	cd $(BUILD)/bin && ./trovadex_bench

clean:
	rm -rf $(BUILD)
