# Two entry points: `make play` and `make test`. Each checks the Debian packages it needs,
# installs the missing ones when run as root (waiting for another package manager that holds
# apt's lock; otherwise prints the apt-get line and stops), configures, builds, then plays or
# tests. BUILD may be relative or absolute.
BUILD ?= build
PACKAGES := g++ cmake ninja-build pkg-config patch libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libdeflate-dev \
            nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core \
            clang libclang-rt-dev clang-format xvfb libgl1-mesa-dri

.PHONY: play test test-sanitized test-fuzz build deps bench soak memory fuzz clean web serve test-web

deps:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:$$missing"; \
	    ./tools/apt.sh update -qq && \
	    ./tools/apt.sh install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "missing packages; run: sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

play: build
	./tools/play.sh $(BUILD)

# Every test, then every test again built with the address and undefined-behaviour sanitizers,
# then each fuzzer for 30 seconds, then the browser page played in chromium (test-web). The
# tests see an X server of their own (Xvfb), so the window tests run wherever make test does.
XVFB := $(CURDIR)/tools/xvfb.sh
test: build
	./tools/format_check.sh
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j$$(nproc)
	@$(MAKE) --no-print-directory test-sanitized
	@$(MAKE) --no-print-directory test-fuzz
	@$(MAKE) --no-print-directory test-web

# Built with clang, which also gives the fuzzers their coverage, so test-fuzz runs the fuzzers
# of this same build. The benchmarks are not built there (nothing sanitized runs them). Leak
# checking is off: the system's graphics and sound drivers that SDL loads keep memory until
# exit, which is not ours to free.
FUZZERS := script_fuzz scene_fuzz store_fuzz svg_fuzz
test-sanitized: deps
	cmake -S . -B $(BUILD)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DCARCARE_SANITIZE=ON -DCARCARE_FUZZ=OFF
	cmake --build $(BUILD)-sanitize --target carcare carcare_tests $(FUZZERS)
	cd $(BUILD)-sanitize && ASAN_OPTIONS=detect_leaks=0 $(XVFB) ctest --output-on-failure -j$$(nproc)

# The fuzzers (clang's libFuzzer, sanitized): a short run in `make test` on the sanitized
# build, a long one on demand in a build of their own (optimised: more inputs a second).
FUZZ_SECONDS ?= 600
test-fuzz: deps
	./tools/fuzz.sh $(abspath $(BUILD))-sanitize 30

fuzz: deps
	./tools/fuzz.sh $(abspath $(BUILD))-fuzz $(FUZZ_SECONDS)

bench: build
	$(BUILD)/carcare_bench

# The monkey long, outside CI: every scene x SEEDS seeds x ACTIONS actions, with a summary.
SEEDS ?= 10
ACTIONS ?= 100000
soak: build
	./tools/soak.sh $(BUILD)/carcare $(SEEDS) $(ACTIONS)

# Memory with play, measured: the monkey for MEMORY_ACTIONS and ten times as many actions.
MEMORY_ACTIONS ?= 20000
memory: build
	./tools/memory.sh $(BUILD)/carcare 3Washing $(MEMORY_ACTIONS)

# The browser page (web/README.md): built into build-web/page, served on port 8000, tested in
# the system's chromium (the last part of `make test`; skipped in one line only where chromium
# or npm's puppeteer-core cannot be had).
web:
	./web/build.sh

serve:
	@[ -f build-web/page/index.html ] || ./web/build.sh
	@echo "serving the game on port 8000: open http://<this machine's address>:8000/ on the phone"
	cd build-web/page && python3 -m http.server 8000 --bind 0.0.0.0

test-web:
	./web/test.sh

clean:
	rm -rf $(BUILD)
