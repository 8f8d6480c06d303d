# The two commands: `make demo` and `make test`. Both set everything up first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build test demo fuzz bench clean

setup:
	scripts/bootstrap

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVCL_SANITIZE=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The fuzz run goes first so that the test runner's summary closes the output.
test: build
	scripts/run-fuzz
	scripts/run-tests $(BUILD)

# The demo needs only the program (and what it links); tests and benchmarks are left for later.
demo: setup
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-release -j $(JOBS) --target prismdemo
	scripts/run-demo build-release

bench: setup
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-release -j $(JOBS)
	scripts/run-bench build-release

clean:
	rm -rf $(BUILD) build-release build-fuzz
