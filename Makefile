# Thin wrapper over CMake. `make run` runs the main job, `make test` builds and runs every test
# (once as users build it, once with AddressSanitizer and UndefinedBehaviorSanitizer, and the DOS
# programs in DOSBox). `make dos` builds the DOS programs into build/dos/*.COM.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all setup build build-sanitize dos test test-plain test-sanitize test-dos run bench clean

all: build

setup:
	@bash scripts/setup-deps.sh

build: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build build -j $(JOBS)

build-sanitize: setup
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMX_SANITIZE=ON -DMX_BUILD_BENCH=OFF
	cmake --build build-sanitize -j $(JOBS)

dos: setup
	cmake -S platform/dos -B build/dos -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/dos/toolchain.cmake
	cmake --build build/dos -j $(JOBS)

test-plain: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The DOS programs in DOSBox, held against the virtual PC's pictures of the same programs (build/).
test-dos: build dos
	bash tests/dos/run_dosbox.sh build/dos build

test: test-plain test-sanitize test-dos

run: build
	./build/mxdemo

bench: build
	@for b in build/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-sanitize
