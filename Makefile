# Thin wrapper over CMake. `make run` installs and builds only what the demo needs and runs it
# (on a tree not configured yet, without the tests, benchmarks, DOS and web forms), `make test`
# installs the rest, builds everything and runs every test
# (once as users build it, once with AddressSanitizer and UndefinedBehaviorSanitizer, the DOS
# programs in DOSBox, the web pages in headless Chromium, one program through the DOS C library
# on all three) and fuzzes the library for a minute.
# `make dos` builds the DOS programs into build/dos/*.COM, `make web` the web pages into
# build/web/pages/; `make fuzz` fuzzes the library for an hour (FUZZ_TIME seconds).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo
FUZZ_TIME ?= 3600
FUZZ_SMOKE_TIME ?= 60
FUZZ_JOBS ?= $(JOBS)

.PHONY: all setup setup-run build build-sanitize dos web test test-plain test-sanitize test-dos test-web test-libc test-package test-fuzz fuzz-build fuzz mutate web-deps run bench clean

all: build

setup:
	@bash scripts/setup-deps.sh

setup-run:
	@bash scripts/setup-deps.sh run

# What `make build` asks of the configuration, whatever an earlier `make run` left in it.
FULL_CONFIG = -DMX_BUILD_TESTS=ON -DMX_BUILD_BENCH=ON -DMX_DOS=AUTO -DMX_DOS32=AUTO -DMX_WEB=AUTO
RUN_CONFIG = -DMX_BUILD_TESTS=OFF -DMX_BUILD_BENCH=OFF -DMX_DOS=OFF -DMX_DOS32=OFF -DMX_WEB=OFF

# build/dos was once configured on its own from platform/dos; it is now the DOS sub-build of the
# whole project, and a cache of the old kind would stop it.
build: setup
	@if [ -f build/dos/CMakeCache.txt ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)" build/dos/CMakeCache.txt; then rm -rf build/dos; fi
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(FULL_CONFIG)
	cmake --build build -j $(JOBS)

build-sanitize: setup
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMX_SANITIZE=ON -DMX_BUILD_BENCH=OFF -DMX_DOS=OFF -DMX_WEB=OFF
	cmake --build build-sanitize -j $(JOBS)

# The DOS programs are the DOS form of the programs `make build` builds (mx_add_program), made
# by its sub-build in build/dos/; this target insists on them.
dos: build
	@ls build/dos/MXDEMO.COM >/dev/null 2>&1 || { echo "no DOS programs: the DOS toolchain (g++-multilib) does not work here" >&2; exit 1; }
	@ls build/dos32/MXDEMO.EXE >/dev/null 2>&1 || { echo "no 32-bit DOS programs: the 32-bit toolchain (g++-multilib) does not work here" >&2; exit 1; }

# The web pages are the web form of the programs `make build` builds (mx_add_program), made by
# its sub-build in build/web/ with Debian's emscripten; this target insists on them.
web: build
	@ls build/web/pages/mxdemo.html >/dev/null 2>&1 || { echo "no web pages: emscripten does not work here" >&2; exit 1; }

test-plain: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The DOS programs in DOSBox, held against the virtual PC's pictures of the same programs (build/):
# the tiny-model .COMs, the same checks on the 32-bit .EXEs with DOSBox's XMS and without it
# (the extender then takes INT 15h's memory), then the 32-bit form's own.
test-dos: build dos
	bash tests/dos/run_dosbox.sh build/dos build
	bash tests/dos/run_dosbox.sh build/dos build EXE
	MX_DOSBOX_XMS=false MX_DOSBOX_EMS=false bash tests/dos/run_dosbox.sh build/dos build EXE
	bash tests/dos32/run_dosbox32.sh build/dos build/dos32 build

# puppeteer-core for the page checks, as tests/web/package-lock.json pins it (integrity-checked),
# into tests/web/node_modules; again only when the lock file has changed since.
web-deps: setup
	@if [ ! -f tests/web/node_modules/.package-lock.json ] || [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then \
	  echo "npm ci in tests/web"; cd tests/web && npm ci --no-audit --no-fund --ignore-scripts; fi

# Each page opened from the file system in headless Chromium (skipped, saying so, where it cannot start).
test-web: web web-deps
	node tests/web/check_pages.js build/web

# One program through each header of the DOS C library on the virtual PC, as LIBCTOUR.COM in
# DOSBox and in its page (headless Chromium, skipped, saying so, where it cannot start): the
# three outputs held to each other line for line; and the console's line input typed at in
# DOSBox (LINES.COM).
test-libc: build dos web-deps
	bash tests/libc/run_everywhere.sh build

# A program of one's own from outside the tree: the package installed to a temporary prefix,
# examples/hello built against it (CMake and pkg-config), run headless and as HELLO.COM in
# DOSBox, the two pictures held against each other (kept in build/hello-check/).
test-package: build dos web-deps
	bash tests/package/outside_build.sh build

# The library fuzzer (fuzz/): clang with libFuzzer, AddressSanitizer and UBSan, in build-fuzz/.
fuzz-build: setup
	cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMX_FUZZ=ON -DMX_BUILD_TESTS=OFF -DMX_BUILD_BENCH=OFF -DMX_DOS=OFF -DMX_WEB=OFF
	cmake --build build-fuzz -j $(JOBS) --target library_fuzzer

# Replays the committed seeds (the forked run would only skip one that fails), then fuzzes for
# $(1) seconds on $(FUZZ_JOBS) processes from them and what earlier runs found; any report
# (crash, sanitizer, check, hang of 30 s, 4 GB) fails the target: the forked run stops at the
# first, hangs and memory included (by default it would count them and go on). Reports and their
# inputs go to build-fuzz/findings/.
define run_fuzzer
	mkdir -p build-fuzz/corpus build-fuzz/findings
	./build-fuzz/fuzz/library_fuzzer -runs=0 -timeout=30 -artifact_prefix=build-fuzz/findings/ fuzz/corpus
	./build-fuzz/fuzz/library_fuzzer -fork=$(FUZZ_JOBS) -max_total_time=$(1) -timeout=30 -rss_limit_mb=4096 -ignore_timeouts=0 -ignore_ooms=0 \
	  -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 build-fuzz/corpus fuzz/corpus
endef

test-fuzz: fuzz-build
	$(call run_fuzzer,$(FUZZ_SMOKE_TIME))

fuzz: fuzz-build
	$(call run_fuzzer,$(FUZZ_TIME))

# Mutation checks (not part of `make test`): each fault of tests/mutations/mutations.ini put into
# a scratch copy of the tree in build-mutate/, rebuilt and tested; fails unless every one is
# caught. MUTATIONS=name,name tries only those.
mutate: setup
	python3 tests/mutations/mutate.py --jobs $(JOBS) $(if $(MUTATIONS),--only $(MUTATIONS))

test: test-plain test-sanitize test-dos test-web test-libc test-package test-fuzz

# The demo and what it links, nothing else: a tree already configured keeps its configuration.
run: setup-run
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(RUN_CONFIG)
	cmake --build build -j $(JOBS) --target mxdemo
	./build/mxdemo

bench: build
	@for b in build/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-sanitize build-fuzz build-mutate
