# Velmo: one-command set-up, build, run and test on Debian.
#   make run    install dependencies, build, start the web server with the demo catalogue
#               and the player (on Xvfb without a display); the server stops with the player
#   make test   install dependencies, build, run the whole test suite
#   make bench  every benchmark program; make bench-app the running player beside others
#   make install    install into PREFIX (default /usr/local; DESTDIR=... for a staging tree)
#   make installer  the self-extracting installer $(BUILD)/velmo-*.run and its release
#               manifest .run.manifest (both signed, .run.manifest.sig and .run.sig, when
#               VELMO_SIGNING_KEY names the release key's PEM file)
#   make package    the Debian package $(BUILD)/velmo_*.deb
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench bench-app fuzz asan tsan format clean install installer package

deps:
	bash scripts/install-deps.sh

# A build folder configured for another checkout (this one copied or moved, or the folder
# itself moved) makes CMake stop with "CMakeCache.txt directory ... is different": such a
# folder is started afresh, saying so.
define fresh_if_moved
	@if [ -f "$(1)/CMakeCache.txt" ]; then \
	  src="$$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$(1)/CMakeCache.txt")"; \
	  dir="$$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$(1)/CMakeCache.txt")"; \
	  if [ "$$(realpath -m "$$src")" != "$$(pwd -P)" ] || \
	     [ "$$(realpath -m "$$dir")" != "$$(cd "$(1)" && pwd -P)" ]; then \
	    echo "make: $(1) was configured for the checkout in $$src, not this one ($$(pwd -P)): starting $(1) afresh"; \
	    rm -rf "$(1)"; \
	  fi; \
	fi
endef

configure:
	$(call fresh_if_moved,$(BUILD))
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	bash scripts/run-player.sh $(BUILD)/bin/velmo

test: deps build
	bash scripts/run-tests.sh $(BUILD)

bench: deps
	$(call fresh_if_moved,build-bench)
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMO_BENCH=ON -DVELMO_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	bash bench/run.sh build-bench

# The running player side by side with mpv (apt-get install mpv), on the build `make run`
# uses; about ten minutes.
bench-app: build
	bash bench/app/player-bench.sh $(BUILD)/bin/velmo

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_FUZZ=ON -DVELMO_TESTS=OFF -DVELMO_GUI=OFF
	cmake --build build-fuzz -j $(JOBS)

asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Asan
	cmake --build build-asan -j $(JOBS)
	bash scripts/run-tests.sh build-asan

tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Tsan
	cmake --build build-tsan -j $(JOBS)
	bash scripts/run-tests.sh build-tsan

PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

installer: build
	cmake --build $(BUILD) --target installer

package: build
	cd $(BUILD) && cpack -G DEB

format:
	find src tests bench fuzz tools -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-bench build-fuzz build-asan build-tsan
