# Front door of the build: CMake does the work, these targets name the usual jobs.
BUILD      ?= build
SAN_BUILD  ?= build-san
TSAN_BUILD ?= build-tsan
CLANG_BUILD ?= build-clang
WIN_BUILD  ?= $(BUILD)/win
# The compiler that cmake/mingw-w64.cmake names.
MINGW_CXX  := x86_64-w64-mingw32-g++
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

# CMake's own chatter goes to standard output, which is dropped; its notices, warnings
# and errors (a DOS build not made, and why) go to standard error and are shown.
CMAKE_QUIET := --log-level=NOTICE >/dev/null

.PHONY: all configure windows check tsan fault deps install deb bench fuzz clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)
	@$(MAKE) --no-print-directory windows

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DWINDOWS_PROGRAMS_DIR=$(abspath $(WIN_BUILD)) $(CMAKE_QUIET)

# datechk2.exe and purgeold2.exe, cross-compiled by mingw-w64 in a CMake tree of their own,
# when that compiler is there (make check installs it).
windows:
	@if command -v $(MINGW_CXX) >/dev/null 2>&1; then \
	  cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	    -DCMAKE_BUILD_TYPE=Release $(CMAKE_QUIET) && \
	  cmake --build $(WIN_BUILD) -j $(JOBS); \
	else \
	  echo "Windows programs not built: no $(MINGW_CXX) (Debian package g++-mingw-w64-x86-64)"; \
	fi

deps:
	scripts/install-deps

# Every test on the release build; then the host's own tests once more on a build under
# AddressSanitizer and UndefinedBehaviorSanitizer (without the DOS, Wine and package
# tests, which run no code of that build), the checker's under ThreadSanitizer (make tsan),
# and on a host build by clang++, which README offers (without those tests again: the
# Wine and package tests run g++'s programs); then the fuzz targets over their corpus.
check: deps all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DDOS_BUILD=OFF $(CMAKE_QUIET)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory tsan
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
	  -DDOS_BUILD=OFF $(CMAKE_QUIET)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS) -E '^(wine|package)\.'
	fuzz/run --check

# The checker's tests, those of its reads ahead among them (20,000 and 100,000 names, names
# that vanish, a signal while its threads read, stamp reads failing at random), on a build
# under ThreadSanitizer: a report fails them, as anything on standard error does. Some 25
# seconds on 15 cores from a fresh tree, the build included.
TSAN_TESTS = ^(Checker|TerminalReport\.Checker|fault\.ReadAheadFault)

tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE_THREAD=ON -DDOS_BUILD=OFF $(CMAKE_QUIET)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target datechk2 cmd e2e_test fault_test
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# The fault sweep of make check (tests/fault/fault_sweep.cpp) with every call of the large
# fixture's runs failed too, on the release build and the sanitized one.
FAULT_SWEEP_ARGS = --full

fault: deps all
	$(BUILD)/tests/fault_sweep $(FAULT_SWEEP_ARGS)
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DDOS_BUILD=OFF $(CMAKE_QUIET)
	cmake --build $(SAN_BUILD) -j $(JOBS) --target fault_sweep
	$(SAN_BUILD)/tests/fault_sweep $(FAULT_SWEEP_ARGS)

install: all
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, built by dpkg-buildpackage from a copy of the source under
# $(BUILD)/deb (it writes into the source and beside it), so the work tree stays as it
# is; only the .deb comes up into $(BUILD). Its version is the CMake project's, and the
# changelog entry is written for it, by the package's maintainer, dated by the last commit.
VERSION   := $(shell sed -n -E 's/^project.dirkeep VERSION ([0-9][0-9.]*) .*/\1/p' CMakeLists.txt)
DEB_ARCH  := $(shell dpkg --print-architecture 2>/dev/null)
DEB_WORK   = $(BUILD)/deb
DEB_SOURCE = $(DEB_WORK)/dirkeep-$(VERSION)

deb: deps
	@test -n "$(VERSION)" || { echo "deb: no version in CMakeLists.txt's project()" >&2; exit 1; }
	rm -rf $(DEB_WORK)
	mkdir -p $(DEB_SOURCE)
	git ls-files -z --cached --others --exclude-standard \
	  | tar --null --ignore-failed-read -T - -cf - | tar -xf - -C $(DEB_SOURCE)
	{ echo "dirkeep ($(VERSION)) unstable; urgency=medium"; echo; \
	  echo "  * dirkeep $(VERSION)."; echo; \
	  echo " -- $$(sed -n 's/^Maintainer: //p' debian/control)  $$(date -u -R -d @$$(git log -1 --format=%ct 2>/dev/null || date +%s))"; \
	} > $(DEB_SOURCE)/debian/changelog
	cd $(DEB_SOURCE) && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
	  dpkg-buildpackage -us -uc -b -j$(JOBS)
	mv $(DEB_WORK)/dirkeep_$(VERSION)_$(DEB_ARCH).deb $(BUILD)/

# 100,000 entries by default; BENCH_LARGE=1 adds 1,000,000, BENCH_SIZES and BENCH_RUNS
# choose other sizes and rounds.
bench: all
	bench/run $(if $(BENCH_LARGE),--large) $(if $(BENCH_SIZES),--sizes "$(BENCH_SIZES)") \
	  $(if $(BENCH_RUNS),--runs $(BENCH_RUNS))

# Each fuzz target for a bounded time (FUZZ_SECONDS each).
fuzz: deps
	fuzz/run

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(CLANG_BUILD) $(WIN_BUILD) build-fuzz
