# Thin front end over CMake. `make run` and `make test` do all the set-up a
# fresh Debian 12 machine needs: missing packages are installed first.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
BUILD_TYPE ?= Release
WERROR ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all deps configure build run test bench bench-photo install package clean sanitize soak \
  windows-deps windows windows-zip test-windows fuzz fuzz-smoke

all: build

deps:
	@bash tools/install-deps.sh

# Debian's hardening flags, as dpkg-buildflags gives them to a package build,
# with bind-now added (hardening=+all): stack protector, _FORTIFY_SOURCE,
# format checks, RELRO. $(BUILD_DIR) is what `make install`, `make package` and
# the tests use, so the tests check the code that ships. CMake's Release flags
# come after these, so its -O3 wins over their -O2. Without dpkg-buildflags
# the usual CFLAGS, CXXFLAGS, CPPFLAGS and LDFLAGS are passed as they are.
# Expanded when configure runs, after deps has installed dpkg-dev.
DEB_BUILD_MAINT_OPTIONS ?= hardening=+all
buildflag = $(if $(shell command -v dpkg-buildflags),$(shell \
  DEB_BUILD_MAINT_OPTIONS='$(DEB_BUILD_MAINT_OPTIONS)' dpkg-buildflags --get $(1)),$($(1)))
BUILD_CFLAGS = $(strip $(call buildflag,CPPFLAGS) $(call buildflag,CFLAGS))
BUILD_CXXFLAGS = $(strip $(call buildflag,CPPFLAGS) $(call buildflag,CXXFLAGS))
BUILD_LDFLAGS = $(call buildflag,LDFLAGS)

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWINTERVALE_WERROR=$(WERROR) \
	  -DCMAKE_C_FLAGS='$(BUILD_CFLAGS)' -DCMAKE_CXX_FLAGS='$(BUILD_CXXFLAGS)' \
	  -DCMAKE_EXE_LINKER_FLAGS='$(BUILD_LDFLAGS)' -DCMAKE_SHARED_LINKER_FLAGS='$(BUILD_LDFLAGS)' \
	  -DCMAKE_MODULE_LINKER_FLAGS='$(BUILD_LDFLAGS)' \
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

# The Wine tests (label windows) need the cross-build: make test-windows.
test: build sanitize
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE windows

# Hours of sanitized snow at 1920x1080 and 3840x2160, with the resident memory
# along the way; see tools/checks/soak.sh.
soak: build sanitize
	bash tools/checks/soak.sh $(ASAN_DIR)/wintervale-render $(BUILD_DIR)/Wintervale

# The benchmark program, then the real saver in Xvfb: start-up, memory, CPU;
# last wintervale-photo's speed and scores, on photos from Debian packages
# installed for it alone (install-deps.sh --bench-photos).
# BENCH_QUICK=1 takes fewer start-ups and a 10 s CPU window instead of 30 s.
# BENCH_OPTIONS, the saver's settings (BENCH_OPTIONS="--density 1"), go to
# the benchmark program and to the saver whose CPU is measured, in an Xvfb
# screen of BENCH_CPU_SIZE.
BENCH_RUNS = $(if $(BENCH_QUICK),3,5)
BENCH_CPU_SECONDS = $(if $(BENCH_QUICK),10,30)
BENCH_CPU_SIZE ?= 1920x1080
bench: build
	./$(BUILD_DIR)/wintervale-bench $(BENCH_OPTIONS)
	BUILD_DIR=$(BUILD_DIR) bash bench/startup.sh $(BENCH_RUNS)
	BUILD_DIR=$(BUILD_DIR) bash bench/memory.sh $(if $(BENCH_QUICK),1,3)
	BUILD_DIR=$(BUILD_DIR) bash bench/xvfb-cpu.sh $(BENCH_CPU_SECONDS) $(BENCH_CPU_SIZE) $(BENCH_OPTIONS)
	$(MAKE) bench-photo

bench-photo: build
	@bash tools/install-deps.sh --bench-photos
	BUILD_DIR=$(BUILD_DIR) bash bench/photo.sh $(BENCH_RUNS)

# DESTDIR, when given, stages the install under it (cmake reads it from the environment).
# Stripped, as the package is: no symbols, debug information or tool notes.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

# The Debian package, into $(BUILD_DIR)/: wintervale_<version>_<arch>.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The Windows screensaver, cross-built with Debian's mingw-w64 into
# $(WIN_DIR)/: Wintervale.scr with SDL.dll and the pack, Wintervale/, beside
# it (the one the Linux build paints, at 1920x1080), and wintervale-render.exe.
# The libraries come from Debian's source packages (tools/windows/
# cross-deps.sh), built once and reused until that script changes.
WIN_DIR ?= build-win

windows-deps:
	@bash tools/install-deps.sh --windows

windows: configure windows-deps
	cmake --build $(BUILD_DIR) -j $(JOBS) --target scene_pack wintervale-render
	JOBS=$(JOBS) bash tools/windows/cross-deps.sh $(WIN_DIR)
	cmake -S . -B $(WIN_DIR) -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWINTERVALE_WERROR=$(WERROR)
	cmake --build $(WIN_DIR) -j $(JOBS)
	rm -rf $(WIN_DIR)/Wintervale
	cp -R $(BUILD_DIR)/Wintervale $(WIN_DIR)/Wintervale
	cp $(WIN_DIR)/deps/bin/SDL.dll $(WIN_DIR)/

# The zip a Windows user extracts: the saver, SDL.dll, the pack, README.txt
# and the libraries' licence notices.
windows-zip: windows
	bash tools/windows/make-zip.sh $(WIN_DIR)

# The cross-built programs in Wine under Xvfb, and the cross-built renderer
# against the Linux one (tests/windows/, label windows), in a fresh Wine prefix.
test-windows: windows
	cmake -S . -B $(BUILD_DIR) -DWINTERVALE_WINDOWS_DIR=$(abspath $(WIN_DIR))
	cmake --build $(BUILD_DIR) -j $(JOBS) --target wine_e2e_test
	rm -rf $(WIN_DIR)/wine-prefix
	cd $(BUILD_DIR) && ctest --output-on-failure -L windows

# The fuzz targets (fuzz/): libFuzzer with AddressSanitizer and UBSan, built
# with clang in $(FUZZ_DIR)/, apart from the GCC build and its -Werror.
# fuzz-smoke reads the inputs kept in tests/fuzz/found/ again, then runs each
# target for FUZZ_SECONDS from its seeds; any crash, hang, leak or sanitizer
# report fails it, with the input left in $(FUZZ_DIR)/artifacts/.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz:
	@bash tools/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_DIR)
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz-smoke: fuzz
	bash fuzz/smoke.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(WIN_DIR) $(FUZZ_DIR)
