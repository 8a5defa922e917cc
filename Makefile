# Entry points: `make run` and `make test` work on a fresh machine.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# The packages are in three groups, so that each target installs only what it needs: a package
# build (`DESTDIR=<stage> make install`) in a build environment with the build dependencies alone
# installs nothing; `make run` adds what running needs; `make test` adds the tests' tools.
# What building the release tree needs: a package's build dependencies.
BUILD_PACKAGES := cmake ninja-build g++ pkg-config python3 zlib1g-dev qt6-base-dev flex byacc \
                  libsodium-dev libhidapi-dev libcurl4-openssl-dev
# What running the program needs beside: Qt's X11 platform plugin (Qt's libraries only recommend
# it, and recommended packages are not installed), xdg-utils (through which the program opens a
# web link or a help page), and the desktop's file-type database and launcher cache, which `make
# install` brings up to date.
RUN_PACKAGES := qt6-qpa-plugins xdg-utils shared-mime-info desktop-file-utils
# What the tests, the benchmarks and a developer's builds need beside.
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev ccache mold tshark python3-pyftpdlib xvfb \
                 poppler-utils dmidecode xauth libxtst6 clang-format
# The window tests of the sanitised tree link libjpeg so that it is loaded at their start (see
# cmake/Zel.cmake).
TEST_PACKAGES += libjpeg-dev
# gio: the install road asks the desktop for a file's type and its launcher, as a GNOME desktop does.
TEST_PACKAGES += libglib2.0-bin
# The window tests draw their pictures with DejaVu Sans and DejaVu Sans Mono, chosen by name.
TEST_PACKAGES += fonts-dejavu-core
# The number tests run under a German and a French locale (a comma for the decimal point) as
# well as under C; `make deps` generates those two when they are missing.
TEST_PACKAGES += locales
# A light window manager: a road under Xvfb runs with it as well as without one.
TEST_PACKAGES += openbox
# The window layer's test routes the X server's keys for a window a modal dialog blocks to the
# dialog (platform/ui/windows/CWinApp.cpp): the X protocol's C library, which it links.
TEST_PACKAGES += libxcb1-dev
PACKAGES := $(BUILD_PACKAGES) $(RUN_PACKAGES) $(TEST_PACKAGES)
TEST_LOCALES := de_DE.UTF-8 fr_FR.UTF-8
FUZZ_PACKAGES := clang libclang-rt-14-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: deps deps-build deps-run fuzz-deps build build-check run test bench fuzz fuzz-road fuzz-build fuzz-check clean format tsan plcsim keypad nonunity install uninstall

# $(call install-missing,PACKAGES): installs those of the packages that are missing; a no-op
# (nothing asked of sudo or apt-get) when all are present.
define install-missing
	@missing=""; for p in $(1); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    if [ -n "$(SUDO)" ] && ! command -v sudo >/dev/null; then \
	        echo "make: these packages are missing and this user is not root; install sudo or run 'make $@' as root." >&2; \
	        exit 1; \
	    fi; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

# What building the release tree needs.
deps-build:
	$(call install-missing,$(BUILD_PACKAGES))

# And what running the program needs.
deps-run: deps-build
	$(call install-missing,$(RUN_PACKAGES))

# Every package of every target, and the tests' locales.
deps: deps-run
	$(call install-missing,$(TEST_PACKAGES))
	@absent=""; for l in $(TEST_LOCALES); do \
	    locale -a 2>/dev/null | grep -qix "$$(echo $${l%%.*}.utf8)" || absent="$$absent $$l"; \
	done; \
	if [ -n "$$absent" ]; then \
	    echo "Generating the locales:$$absent"; \
	    for l in $$absent; do \
	        grep -qx "$$l UTF-8" /etc/locale.gen 2>/dev/null || \
	            echo "$$l UTF-8" | $(SUDO) tee -a /etc/locale.gen >/dev/null || exit 1; \
	    done; \
	    $(SUDO) locale-gen || exit 1; \
	fi

fuzz-deps: deps
	@missing=""; for p in $(FUZZ_PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# Both trees compile their sources in unity batches: a batch parses the shared model headers
# once for eight sources, which halves what a cold build costs.
UNITY := -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8

# Release tree, for running the program (no benchmarks: `make bench` adds them). Warnings are
# reported, never fatal: another optimisation level can warn falsely, and a user's build must
# not stop on it.
build: deps-build
	cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF \
	    -DZEL_BENCHMARKS=OFF $(UNITY)
	cmake --build build -j $(JOBS)

# Checked tree: line tables (enough for the sanitizers' stack traces; full debug information
# costs a fifth more build time), -Og (it compiles the product code in about three quarters of
# the time -O1 takes), AddressSanitizer and UndefinedBehaviorSanitizer, and warnings as
# errors. Test code is compiled at -O0 and with AddressSanitizer alone: optimising GoogleTest
# bodies costs more than running them unoptimised, and the undefined-behaviour checks of test
# bodies cost a quarter of their compile time while the product code they call keeps them.
# Test bodies leave out AddressSanitizer's checks of locals used after their scope ends as
# well: GoogleTest's assertions open a scope for every temporary they make, and those checks
# cost another quarter of a test source's compile time; the product code keeps them. The
# product code leaves out two undefined-behaviour checks, which cost more than a quarter of its
# compile time: the null pointer check (a null pointer read or written still stops the test,
# with AddressSanitizer's report of the fault and its stack) and the alignment check (the
# processors the system runs on read and write unaligned data); the checks of dynamic types,
# overflows, shifts, bounds, enumerations and the rest stay. The benchmarks are compiled here
# too, as test code, and not run: a change that breaks one fails this build and `make test`.
build-check: deps
	cmake -S . -B build-check $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g1 -Og" -DCMAKE_C_FLAGS_DEBUG="-g1 -Og" \
	    -DZEL_SANITIZE=ON -DZEL_UBSAN_SKIP=null,alignment -DZEL_BENCHMARKS=ON -DZEL_WERROR=ON -DZEL_TEST_CXX_FLAGS="-O0 -fno-sanitize=undefined -fno-sanitize-address-use-after-scope" $(UNITY)
	cmake --build build-check -j $(JOBS)

# Builds the checked tree and runs every test of it. A test program's list of cases is read
# from the program when ctest first meets a program newer than its list (after every build and
# every new configuration): `ctest -N` reads them all once, before two ctest passes run side by
# side, which would otherwise both write a list while the other reads it. Beside the tests, at
# a lower priority, the fuzz targets are compiled with clang (`fuzz-check`, nothing run): the
# tests mostly wait for the programs and peers they drive, so on a machine of few cores that
# build takes the time they leave idle. The whole-program roads under Xvfb (label xvfb) mostly wait too: they run all at
# once in a ctest pass of their own (XVFB_JOBS), beside the other tests, each with an X server and
# work folders of its own; they drive the release program when the release tree is built beside
# this one (`make run` builds it), else this tree's. Their output and the fuzz build's follow the
# other tests' output, and the last line gives the wall time of each step, so that every CI log
# shows what they cost. The roads are paced by the cores: one road for each core, at most eight,
# and at least four: a road mostly waits for what its steps show, and on two otherwise idle cores
# eleven roads took 181 s two at a time and 95 s four at a time, each road as long as alone (eight
# at a time, 66 s, already made single roads twice as long; beside the test shards, four).
XVFB_JOBS ?= $(shell n=$$(nproc); echo $$(( n < 4 ? 4 : n < 8 ? n : 8 )))
# The other tests mostly wait too (for the programs, hosts and simulated peers they start): at
# least four run at once, also on two cores, where two at a time left the cores half idle.
TEST_JOBS ?= $(shell j=$(JOBS); echo $$(( j < 4 ? 4 : j )))
test: deps
	@t0=$$(date +%s); \
	$(MAKE) --no-print-directory build-check || exit 1; \
	t1=$$(date +%s); \
	export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1; \
	rm -f build-check/xvfb-roads.rc build-check/fuzz-check.rc; \
	ctest --test-dir build-check -N > /dev/null || exit 1; \
	( ctest --test-dir build-check -L '^xvfb$$' -j $(XVFB_JOBS) --output-on-failure --timeout 300 \
	      > build-check/xvfb-roads.log 2>&1; echo "$$? $$(date +%s)" > build-check/xvfb-roads.rc ) & roads=$$!; \
	( nice -n 15 $(MAKE) --no-print-directory fuzz-check > build-check/fuzz-check.log 2>&1; \
	  echo "$$? $$(date +%s)" > build-check/fuzz-check.rc ) & fuzz=$$!; \
	ctest --test-dir build-check -LE '^xvfb$$' -j $(TEST_JOBS) --output-on-failure --timeout 300; rc=$$?; \
	t2=$$(date +%s); \
	wait $$roads; read rc_roads t3 < build-check/xvfb-roads.rc || { rc_roads=1; t3=$$(date +%s); }; \
	wait $$fuzz; read rc_fuzz t4 < build-check/fuzz-check.rc || { rc_fuzz=1; t4=$$(date +%s); }; \
	echo "== The roads under Xvfb, run beside the other tests:"; cat build-check/xvfb-roads.log; \
	echo "== The fuzz targets compiled by clang, beside the tests:"; \
	if [ $$rc_fuzz -eq 0 ]; then tail -n 3 build-check/fuzz-check.log; else cat build-check/fuzz-check.log; fi; \
	t5=$$(date +%s); \
	echo "make test: checked tree built in $$((t1 - t0)) s, then $$((t5 - t1)) s of tests and the build beside them:" \
	     "the other tests $$((t2 - t1)) s, the roads under Xvfb $$((t3 - t1)) s, the fuzz build $$((t4 - t1)) s;" \
	     "$$((t5 - t0)) s in all"; \
	[ $$rc -eq 0 ] && [ $$rc_roads -eq 0 ] && [ $$rc_fuzz -eq 0 ]

# Installs the release build under PREFIX: the programs a user starts in bin/, the private
# libraries and server modules in lib/zelkor/, the connection host in libexec/zelkor/, data,
# texts and help in share/zelkor/, the launchers, file types, icons and manual pages in share/.
# A prefix the user cannot write to (the default) needs sudo: `sudo make install`. With DESTDIR
# (a package build: `DESTDIR=<stage> make install PREFIX=/usr`) the files are staged under
# DESTDIR and the desktop's caches are left alone: the package's own triggers update them where
# it is installed.
PREFIX ?= /usr/local
DESTDIR ?=
install: build
	@desktop/install.sh build "$(PREFIX)"

# Removes what `make install` put under DESTDIR/PREFIX (the files that install's list in
# build/install-manifests/ names) and, without DESTDIR, brings the desktop's caches there up to
# date.
uninstall:
	@desktop/uninstall.sh "$(PREFIX)" build

run: deps-run build
	@if [ -x build/bin/Plindora ]; then \
	    exec build/bin/Plindora; \
	else \
	    echo "The main program Plindora is not built yet: only the libraries and their tests exist so far."; \
	    exit 1; \
	fi

# The keypad editor Padwright, built alone in the release tree and started.
keypad: deps-run
	cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF \
	    -DZEL_BENCHMARKS=OFF $(UNITY)
	cmake --build build -j $(JOBS) --target Padwright
	exec build/bin/Padwright

# The simulated controller of the tests, in the release tree, for trying the program without a
# controller: it prints the loopback address and the pseudo-terminal to give the program, and
# runs until Ctrl+C. PLCSIM_ARGS="--timeout 60" ends it by itself.
plcsim: deps
	cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF \
	    -DZEL_BENCHMARKS=OFF -DZEL_PLCSIM=ON $(UNITY)
	cmake --build build -j $(JOBS) --target PlcSimPeer
	@exec testing/plcsim/plcsim.sh build/bin/PlcSimPeer $(PLCSIM_ARGS)

# Each benchmark runs with a class registry of its own, in an empty temporary folder removed
# after it: a benchmark never reads or changes the user's settings, and what one registers
# cannot change what the next one measures.
bench: deps
	cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF -DZEL_BENCHMARKS=ON $(UNITY)
	cmake --build build -j $(JOBS)
	@set -e; for b in build/bin/*Bench; do [ -x "$$b" ] || continue; echo "== $$b"; \
	    registry=$$(mktemp -d "$${TMPDIR:-/tmp}/zel-bench-registry.XXXXXX"); \
	    rc=0; ZEL_REGISTRY_DIR="$$registry" "$$b" || rc=$$?; rm -rf "$$registry"; \
	    [ $$rc -eq 0 ] || exit $$rc; done

# libFuzzer targets, built with clang in their own tree, each starting from the seed corpus
# that the build writes (build-fuzz/fuzz-seeds). FUZZ_SECONDS bounds each run. Each target
# runs with a class registry of its own: a server library that another build tree registered
# in the user's registry (a GCC sanitizer build, say) cannot be loaded into a clang one.
FUZZ_SECONDS ?= 60
fuzz: fuzz-build
	@set -e; for f in build-fuzz/bin/*Fuzz; do [ -x "$$f" ] || continue; n=$$(basename $$f); echo "== $$n"; \
	    mkdir -p build-fuzz/corpus/$$n build-fuzz/fuzz-registry/$$n; \
	    ZEL_REGISTRY_DIR="$(CURDIR)/build-fuzz/fuzz-registry/$$n" \
	    "$$f" -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus/$$n build-fuzz/fuzz-seeds/$$n; done
	@$(MAKE) --no-print-directory fuzz-road

# The whole program under random input (the random road, on an X server of its own): the checked
# tree's Plindora, sanitizers on, driven for FUZZ_ROAD_SECONDS (by default ten times FUZZ_SECONDS)
# from FUZZ_ROAD_SEED (by default one made of the time of day, printed, so that each run explores
# anew). A failure names its seed and the log of its inputs; its seed goes into
# code/user/app/tests/random_road_seeds.txt, which `make test` replays.
FUZZ_ROAD_SECONDS ?= $(shell echo $$(( $(FUZZ_SECONDS) * 10 )))
ifeq ($(origin FUZZ_ROAD_SEED),undefined)
FUZZ_ROAD_SEED := $(shell date -u +%s)
endif
# --go-on: the program is started again after each fault, so that one run finds more than its
# first; --clipboard=text,lines,... leaves out the clipboard states of a fault known already.
FUZZ_ROAD_ARGS ?= --go-on
fuzz-road: build-check
	@command -v Xvfb > /dev/null || { echo "fuzz-road: Xvfb is not installed, the random road is left out"; exit 0; }; \
	echo "== the random road: seed $(FUZZ_ROAD_SEED), $(FUZZ_ROAD_SECONDS) s"; \
	python3 testing/xvfb/xvfb_session.py --screen 1280x800x24 -- python3 code/user/app/tests/xvfb_random_road.py \
	    --as-user --seconds $(FUZZ_ROAD_SECONDS) --seed $(FUZZ_ROAD_SEED) $(FUZZ_ROAD_ARGS) build-check/bin/Plindora \
	    build-check/fuzz-road build-check/screenshots/fuzz-road

# The fuzz tree's build alone: the fuzz targets, their seed corpora and the libraries they
# link, compiled by clang (nothing is run).
fuzz-build: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DZEL_FUZZ=ON -DZEL_SANITIZE=ON -DZEL_TESTS=OFF -DZEL_BENCHMARKS=OFF $(UNITY)
	cmake --build build-fuzz -j $(JOBS) --target ZelFuzzTargets

# The same targets as `fuzz-build`, compiled by the same clang and linked with libFuzzer, but
# without optimisation, debug information, sanitizers or the libraries' coverage
# instrumentation (`build-fuzz-check`): what `make test` builds so that the fuzz targets stay
# buildable, at a fraction of the fuzz tree's cost. Nothing is run: the checked tree runs each
# target's seeds under the sanitizers (the `<Name>.Seeds` tests), and `make fuzz` fuzzes them.
fuzz-check: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz-check $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g0 -O0" -DCMAKE_C_FLAGS_DEBUG="-g0 -O0" \
	    -DZEL_FUZZ=ON -DZEL_FUZZ_COVERAGE=OFF -DZEL_SANITIZE=OFF -DZEL_TESTS=OFF -DZEL_BENCHMARKS=OFF $(UNITY)
	cmake --build build-fuzz-check -j $(JOBS) --target ZelFuzzTargets

# ThreadSanitizer tree: builds only the test programs of threaded code (TSAN_TARGETS, with the
# server libraries the road test loads) and runs those of their tests labelled "threads" (a
# threaded test whose program is not in the list is not built here, so it is not run either).
# Not part of `make test`.
TSAN_TARGETS ?= DatawardenOnlineTests PlindoraOnlineThreadTests PlindoraPanelsTests MtranskTests SbuskTests DevoshostTests IfserviceTests SeradkTests PtplainTests DosPathTests PcicardkTests PttransTests NodenamekTests SlotkTests ExecgatePlcRoadTests \
                PlatformKernelTests OnlinegateTests L2shellTests LinkeightTests LinksevenTests TransportTests LinkeighthostTests \
                Signserver ZelData Linkeight Linkseven Apilink Cordlink Blockwright Featserver
# Cases that fork a child from a process whose threads already run, and let the child start
# threads and call the connection server: ThreadSanitizer cannot follow such a child.
TSAN_SKIP := -Host.TwoProcessesShareOneServerWhateverTheCaseOfTheName:Host.AClientKilledInTheMiddleOfACallFreesItsSemaphore
empty :=
space := $(empty) $(empty)
TSAN_TESTS = ^($(subst $(space),|,$(strip $(TSAN_TARGETS))))(\.[0-9]+)?$$
tsan: deps
	cmake -S . -B build-tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
	    -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
	    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
	    -DZEL_SANITIZE=OFF -DZEL_TESTS=ON -DZEL_BENCHMARKS=OFF
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TARGETS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" GTEST_FILTER='$(TSAN_SKIP)' \
	    ctest --test-dir build-tsan -L threads -R '$(TSAN_TESTS)' -j $(JOBS) --output-on-failure --timeout 300

# Nightly check that every source includes what it uses: the whole tree compiled one source at
# a time (no unity batches, which let a source lean on the includes of its neighbours), without
# optimisation or sanitizers to keep it cheap; nothing is run. Not part of `make test`.
nonunity: deps
	cmake -S . -B build-nonunity $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g0 -O0" -DCMAKE_C_FLAGS_DEBUG="-g0 -O0" \
	    -DZEL_SANITIZE=OFF -DZEL_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=OFF
	cmake --build build-nonunity -j $(JOBS)

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-check build-fuzz build-fuzz-check build-tsan build-nonunity
