# The two everyday commands: `make run` and `make test`. Both install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
RUN_DIR    ?= run
JOBS       ?= $(shell nproc)

.PHONY: all deps build run test test-sanitize bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The run folder is never touched by the build; sets saved there stay.
run: build
	@mkdir -p $(RUN_DIR)
	@cp -f $(BUILD)/bin/TESSERA.IDF $(RUN_DIR)/TESSERA.IDF
	cd $(RUN_DIR) && ../$(BUILD)/bin/tessera

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTESSERA_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE window

bench: build
	bench/run

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
