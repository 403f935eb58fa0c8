# Front door of the build: CMake does the work, these targets name the usual jobs.
BUILD      ?= build
SAN_BUILD  ?= build-san
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure check deps test test-san install bench fuzz clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

deps:
	scripts/install-deps

# Every test, once on the release build and once more on a build under
# AddressSanitizer and UndefinedBehaviorSanitizer.
check: deps all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DDOS_BUILD=OFF >/dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)
	fuzz/run --check

install: all
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

bench: all
	bench/run

# Each fuzz target for a bounded time (FUZZ_SECONDS each).
fuzz: deps
	fuzz/run

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-fuzz
