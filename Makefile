# Two commands for a fresh machine: `make run` and `make test`.
PRESET ?= dev
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: setup configure build run test check bench asan fuzz install clean

setup:
	@bash setup/setup.sh

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# The installer's step enters the language, the application plug-ins and, on
# first run, a demonstration database; then the program starts.
run: build
	@bash modeler/first-run.sh $(BUILD)/bin
	@$(BUILD)/bin/modeler

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# The static check (cppcheck) over the configured sources; see cmake/static-check.sh.
check: configure
	@JOBS=$(JOBS) bash cmake/static-check.sh $(BUILD)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

fuzz:
	@$(MAKE) --no-print-directory build PRESET=fuzz
	@ctest --preset fuzz

# Without a display the benchmarks run under a virtual X server: the
# whole-program figures start the program on one.
bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@x=""; [ -n "$$DISPLAY" ] || x="xvfb-run -a"; \
	for b in build/release/bin/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; $$x "$$b" || exit 1; done

# The program, its plug-ins and resources to PREFIX/lib/kest-atrium, the
# commands to PREFIX/bin, the desktop entry and icon to PREFIX/share;
# DESTDIR stages it (see setup/install.sh). `make install PRESET=release`
# installs the optimised build.
install: build
	@bash setup/install.sh $(BUILD)/bin "$(PREFIX)" "$(DESTDIR)"

clean:
	@rm -rf build
