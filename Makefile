# Front door: `make demo` and `make test` install what is missing, configure,
# build and run. Everything else is CMake with Ninja under build/.
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
DEB_BUILD ?= build-deb
FUZZ_SECONDS ?= 10
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

DEBIAN_PACKAGES := cmake ninja-build g++ pkg-config zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev \
  libcli11-dev libcgif-dev libdeflate-dev libsdl2-dev libfreetype-dev xfonts-shinonome libpng-dev libspng-dev libjpeg62-turbo-dev \
  libgif-dev libwebp-dev libstb-dev libimagequant-dev libavcodec-dev libavformat-dev libswscale-dev man-db dpkg-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build demo test test-sanitize rebaseline rebaseline-new bench install uninstall deb fuzz web web-configure web-serve test-web bench-web clean

# Installs whichever of DEBIAN_PACKAGES is missing; the targets that need more
# packages call it with their own added.
deps:
	@missing=$$(for p in $(DEBIAN_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -G Ninja -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/bin/velca demo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Accepts what the programs do now as the golden cases' expected outputs
# (tests/golden/<case>/expected/); look at `git diff tests/golden` before
# committing. rebaseline-new writes only the cases that have none yet.
rebaseline: build
	cd $(BUILD) && VELCA_REBASELINE=1 ctest --output-on-failure -j $(JOBS) -R '^golden/'

rebaseline-new: build
	cd $(BUILD) && VELCA_REBASELINE=new ctest --output-on-failure -j $(JOBS) -R '^golden/'

test-sanitize: deps
	@[ -f $(SAN_BUILD)/build.ninja ] || cmake -G Ninja -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVELCA_SANITIZE=ON -DVELCA_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp ctest --output-on-failure -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS on its seeds (fuzz/corpus/<what>/).
# What a run learns stays in $(FUZZ_BUILD)/corpus/<what>/; an input that fails
# is kept as $(FUZZ_BUILD)/fuzz_<what>-crash-..., with the log beside it.
FUZZ_TARGETS := pattern_file name_rule console text_writer keyboard_word state_loader mouse_script picture gif_lzw
FUZZ_PACKAGES := clang libclang-rt-14-dev

fuzz:
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(DEBIAN_PACKAGES) $(FUZZ_PACKAGES)"
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -G Ninja -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELCA_FUZZ=ON -DVELCA_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  echo "fuzz_$$t: $(FUZZ_SECONDS) s"; mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  $(FUZZ_BUILD)/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/fuzz_$$t- \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t >$(FUZZ_BUILD)/fuzz_$$t.log 2>&1 \
	    || { tail -n 40 $(FUZZ_BUILD)/fuzz_$$t.log; exit 1; }; \
	done

BENCH_PACKAGES := ffmpeg gifsicle melt imagemagick optipng

bench: build
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(DEBIAN_PACKAGES) $(BENCH_PACKAGES)"
	python3 bench/report.py

# The browser build in $(WEB_BUILD)/: Debian's emscripten, the C libraries
# compiled from Debian's sources (frontend/web/build_libraries.sh), the tables
# that the native build's velca_web_tables writes from the fonts and iconv,
# and the site in $(WEB_BUILD)/site/. Debian's emscripten needs NODE_PATH to
# link; node 18 and later load its modules only without the experimental fetch.
# test-web runs the wasm unit tests under node, then the page's tests in
# Debian's Chromium through playwright-core (from npm, into $(WEB_BUILD)/npm/).
WEB_PACKAGES := emscripten googletest dpkg-dev chromium
WEB_ENV := NODE_PATH=/usr/share/nodejs
WEB_PORT ?= 8098
PLAYWRIGHT := playwright-core@1.66.1
PLAYWRIGHT_MODULE := $(WEB_BUILD)/npm/node_modules/playwright-core
# What the page's scripts (its tests, its benchmark) are given: playwright-core,
# the site and Debian's Chromium.
PAGE_ENV := NODE_PATH=$(CURDIR)/$(WEB_BUILD)/npm/node_modules VELCA_SITE=$(CURDIR)/$(WEB_BUILD)/site \
  VELCA_CHROMIUM=$${CHROMIUM:-$$(command -v chromium)}

web-configure: configure
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(DEBIAN_PACKAGES) $(WEB_PACKAGES)"
	$(WEB_ENV) frontend/web/build_libraries.sh $(WEB_BUILD)/third_party
	cmake --build $(BUILD) -j $(JOBS) --target velca_web_tables velca_demo_picture_maker
	@[ -f $(WEB_BUILD)/build.ninja ] || $(WEB_ENV) emcmake cmake -G Ninja -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node);--no-experimental-fetch" \
	  -DVELCA_WEB_LIBRARIES=$(CURDIR)/$(WEB_BUILD)/third_party -DVELCA_TABLE_TOOL=$(CURDIR)/$(BUILD)/bin/velca_web_tables

web: web-configure
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	node frontend/web/serve.mjs $(WEB_BUILD)/site $(WEB_PORT)

$(PLAYWRIGHT_MODULE):
	npm install --no-save --no-audit --no-fund --prefix $(WEB_BUILD)/npm $(PLAYWRIGHT)

bench-web: web $(PLAYWRIGHT_MODULE)
	cmake --build $(BUILD) -j $(JOBS) --target velca
	$(PAGE_ENV) VELCA_NATIVE_BIN=$(CURDIR)/$(BUILD)/bin/velca node bench/web_page.mjs

test-web: web $(PLAYWRIGHT_MODULE)
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target velca velca_test_pictures
	$(PAGE_ENV) VELCA_PATTERNS=$(CURDIR)/data/patterns VELCA_NATIVE_BIN=$(CURDIR)/$(BUILD)/bin/velca \
	  VELCA_TEST_PICTURES=$(CURDIR)/$(BUILD)/bin/velca_test_pictures node --test tests/web/

# Both take PREFIX whenever it is given, whatever build/ was configured with.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes exactly what `make install` puts under PREFIX: the install is
# staged into a scratch folder and each file found there goes.
uninstall: build
	@stage=$$(mktemp -d) && trap 'rm -rf "$$stage"' EXIT && \
	DESTDIR=$$stage cmake --install $(BUILD) --prefix $(PREFIX) >/dev/null && \
	cd "$$stage$(PREFIX)" && \
	find . ! -type d | while read -r file; do \
	  [ -e "$(PREFIX)/$$file" ] || [ -L "$(PREFIX)/$$file" ] || continue; \
	  rm -f "$(PREFIX)/$$file" && echo "-- Removed: $(PREFIX)/$${file#./}"; \
	done; \
	find . -depth -type d \( -name velca -o -path '*/velca/*' \) | while read -r folder; do rmdir "$(PREFIX)/$$folder" 2>/dev/null || true; done

# The Debian package, $(DEB_BUILD)/velca_VERSION_ARCH.deb: a Release build for
# /usr of what the package holds (not the tests), packaged by CPack
# (cmake/package.cmake). Install it with `apt install ./$(DEB_BUILD)/velca_*.deb`.
deb: configure
	@[ -f $(DEB_BUILD)/build.ninja ] || cmake -G Ninja -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=/usr -DVELCA_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
	cmake --build $(DEB_BUILD) -j $(JOBS) --target velca wipeplay wipemake velca_window_module velca_video_module docs
	cd $(DEB_BUILD) && cpack -G DEB
	@ls -l $(DEB_BUILD)/velca_*.deb

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(DEB_BUILD)
