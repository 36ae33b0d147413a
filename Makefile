# The whole set-up: `make run` starts Pelm, `make test` runs every test.
.PHONY: run test build deps bench clean

deps:
	@scripts/deps.sh

build: deps
	@[ -f build/build.ninja ] || cmake --preset dev
	@cmake --build --preset dev

run: build
	@scripts/run.sh

test: build
	@QT_QPA_PLATFORM=offscreen ctest --preset dev

bench: deps
	@[ -f build-bench/build.ninja ] || cmake --preset bench
	@cmake --build --preset bench

clean:
	rm -rf build build-bench
