# The whole set-up: `make run` starts Pelm, `make test` runs every test.
# PELM_WERROR=ON turns compiler warnings into errors (the CI sets it); a build tree made with
# another value is configured again.
PELM_WERROR ?= OFF
configure = @grep -qs '^PELM_WERROR:BOOL=$(PELM_WERROR)$$' $(1)/CMakeCache.txt && [ -f $(1)/build.ninja ] \
	|| cmake --preset $(2) -DPELM_WERROR=$(PELM_WERROR) >/dev/null
.PHONY: run test build deps bench clean install deb test-asan fuzz fuzz-replay

deps:
	@scripts/deps.sh

build: deps
	$(call configure,build,dev)
	@cmake --build --preset dev

# The program alone (with its help files and quote file), not the tests.
run: deps
	@[ -f build/build.ninja ] || cmake --preset dev
	@cmake --build --preset dev --target pelm
	@scripts/run.sh

test: build
	@QT_QPA_PLATFORM=offscreen ctest --preset dev

bench: deps
	$(call configure,build-bench,bench)
	@cmake --build --preset bench
	@bench/run.sh build-bench

clean:
	rm -rf build build-bench build-asan build-deb

# `make install PREFIX=/opt/pelm` (default /usr/local; DESTDIR stages it elsewhere).
PREFIX ?= /usr/local
install: build
	@DESTDIR=$(DESTDIR) cmake --install build --prefix $(PREFIX)

# A Debian package of a release build installed under /usr: ./pelm_VERSION_ARCH.deb
deb: deps
	@cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELM_BUILD_TESTS=OFF \
		-DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@cmake --build build-deb
	@cd build-deb && cpack -G DEB >/dev/null
	@cp build-deb/pelm_*.deb .
	@ls pelm_*.deb

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	$(call configure,build-asan,asan)
	@cmake --build --preset asan
	@ctest --preset asan

# Every fuzz target for FUZZ_SECONDS (default 60) each; `make fuzz-replay` tries the corpora once.
FUZZ_SECONDS ?= 60
fuzz: deps
	$(call configure,build-asan,fuzz)
	@cmake --build --preset fuzz
	@fuzz/run.sh run $(FUZZ_SECONDS)

fuzz-replay: deps
	$(call configure,build-asan,fuzz)
	@cmake --build --preset fuzz
	@fuzz/run.sh replay
