# Two commands set up a fresh Debian 12 machine: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= 2

.PHONY: all deps configure build run test bench samples manual-pictures clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-editor.sh $(BUILD_DIR)

test: build
	@scripts/run-tests.sh $(BUILD_DIR) $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

# Makes the bundled sample figure in samples/ again with its generator (tools/sample_figure).
samples: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target generate_sample_figure
	$(BUILD_DIR)/bin/generate_sample_figure samples

# Takes the manual's pictures of the real windows (docs/images) again, in a virtual display.
manual-pictures: build
	xvfb-run -a -s "-screen 0 1600x1000x24" $(BUILD_DIR)/bin/take_manual_screenshots samples docs/images

clean:
	rm -rf $(BUILD_DIR)

# Fuzzing (clang with libFuzzer and sanitizers, in build-fuzz): make fuzz, make fuzz-<format>
include fuzz/fuzz.mk
