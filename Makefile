# Thin front end over CMake. `make run` and `make test` do all the set-up a
# fresh Debian 12 machine needs: missing packages are installed first.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
BUILD_TYPE ?= Release
WERROR ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all deps configure build run test bench install package clean sanitize soak

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWINTERVALE_WERROR=$(WERROR) \
	  -DWINTERVALE_SANITIZED_RENDER=$(abspath $(ASAN_DIR))/wintervale-render

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/wintervale /S

# Only the renderer, with AddressSanitizer and UBSan: the tests run it long.
sanitize: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWINTERVALE_WERROR=$(WERROR) \
	  -DWINTERVALE_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS) --target wintervale-render

test: build sanitize
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Hours of sanitized snow at 1920x1080 and 3840x2160, with the resident memory
# along the way; see tools/checks/soak.sh.
soak: build sanitize
	bash tools/checks/soak.sh $(ASAN_DIR)/wintervale-render $(BUILD_DIR)/Wintervale

# The benchmark program, then the real saver in Xvfb: start-up, memory, CPU.
# BENCH_QUICK=1 takes fewer start-ups and a 10 s CPU window instead of 30 s.
BENCH_RUNS = $(if $(BENCH_QUICK),3,5)
BENCH_CPU_SECONDS = $(if $(BENCH_QUICK),10,30)
bench: build
	./$(BUILD_DIR)/wintervale-bench
	BUILD_DIR=$(BUILD_DIR) bash bench/startup.sh $(BENCH_RUNS)
	BUILD_DIR=$(BUILD_DIR) bash bench/memory.sh $(if $(BENCH_QUICK),1,3)
	BUILD_DIR=$(BUILD_DIR) bash bench/xvfb-cpu.sh $(BENCH_CPU_SECONDS)

# DESTDIR, when given, stages the install under it (cmake reads it from the environment).
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package, into $(BUILD_DIR)/: wintervale_<version>_<arch>.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
