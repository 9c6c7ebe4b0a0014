# The two everyday commands: `make run` and `make test`. Each installs what it is missing first, and no more.
BUILD      ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD  ?= build-web
DEB_BUILD  ?= build-deb
RUN_DIR    ?= run
JOBS       ?= $(shell nproc)
CTEST_ARGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=
# Where scripts/install-deps keeps apt's output when it installs packages.
export DEPS_LOG ?= $(BUILD)/install-deps.log

.PHONY: all configure build run web web-page test test-native test-sanitize bench pictures install install-programs uninstall deb clean

all: build

# Configuring again is cheap, and finds the test packages once `make test` has installed them.
configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_WEB_BUILD=$(abspath $(WEB_BUILD)) >/dev/null

build:
	@scripts/install-deps run
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS)

# The editor alone: its program and its button pictures. The run folder is never touched by the build; sets saved
# there stay.
run:
	@scripts/install-deps run
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target tessera interface_icons
	@mkdir -p $(RUN_DIR)
	@cp -f $(BUILD)/bin/TESSERA.IDF $(RUN_DIR)/TESSERA.IDF
	cd $(RUN_DIR) && ../$(BUILD)/bin/tessera

# The editor in a browser page: build-web/index.html, with its script and its WebAssembly. The font
# tables and TESSERA.IDF are made by the native build's tools first.
web:
	@scripts/install-deps run web
	@$(MAKE) --no-print-directory web-page

web-page:
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target font_tables interface_icons idf tessera-replay
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DTESSERA_HOST_BUILD=$(abspath $(BUILD)) >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS)

test:
	@scripts/install-deps test web
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS)
	@$(MAKE) --no-print-directory web-page
	@test -x $(BUILD)/bin/unit_tests || { echo "make test: the suite was not built (is GoogleTest installed?)" >&2; exit 1; }
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# The suite without its browser part: nothing of emscripten, Chromium, Node.js or the npm registry.
test-native:
	@scripts/install-deps test
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS)
	@test -x $(BUILD)/bin/unit_tests || { echo "make test-native: the suite was not built (is GoogleTest installed?)" >&2; exit 1; }
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE web $(CTEST_ARGS)

test-sanitize:
	@scripts/install-deps test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTESSERA_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE 'window|style|web|setup'

bench:
	@scripts/install-deps bench web
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS)
	@$(MAKE) --no-print-directory web-page
	WEB_BUILD=$(WEB_BUILD) bench/run

# The README's pictures (docs/): the main screen and the tool-bar buttons, made by the programs themselves. The suite
# fails when they are stale.
pictures:
	@scripts/install-deps run
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target tessera-replay idf interface_icons
	scripts/make-pictures $(BUILD)/bin docs

# The programs, the interface icon file, the desktop entry and its launcher, the application icon and the
# man pages, under $(DESTDIR)$(PREFIX) and nowhere else. Under sudo only the packages and the copying are
# root's: the clone's owner builds, so that no file of the clone becomes root's (scripts/as-owner).
install:
	@scripts/install-deps install
	@scripts/as-owner $(MAKE) --no-print-directory install-programs
	@DESTDIR="$(DESTDIR)" scripts/install "$(BUILD)" "$(PREFIX)"

install-programs:
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target tessera tessera-replay idf interface_icons app_icons mime_icon palettes man_pages

# Exactly the files an install puts there; the folders users keep their sets in are never touched.
uninstall:
	@DESTDIR="$(DESTDIR)" scripts/uninstall "$(BUILD)" "$(PREFIX)"

# The Debian package, tessera_VERSION-1_ARCH.deb in $(DEB_BUILD)/, built from the tree by Debian's
# own tools (debian/) and checked by lintian. `apt install ./$(DEB_BUILD)/tessera_…deb` installs it.
deb:
	@scripts/install-deps deb
	JOBS=$(JOBS) scripts/make-deb $(DEB_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(DEB_BUILD)
