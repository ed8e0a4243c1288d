# Convenience front end over CMake. `make run` builds the engine alone and starts it,
# `make test` builds and runs every test of the test binary, then the client tests
# (tests/clients, pytest), which skip when pytest or python-chess is missing (-rs: pytest's
# summary gives the reason of each skip).
# `make WERROR=1 ...` configures the build with QUORVIN_WERROR (warnings are errors), as CI does.
# `make format` formats every tracked .cpp and .h file in place with .clang-format;
# `make format-check` changes nothing and fails when any of them is not formatted.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PYTEST ?= $(shell command -v pytest-3 || command -v pytest || echo pytest-3)
CLANG_FORMAT ?= clang-format
# WERROR=1 (or 0) sets QUORVIN_WERROR; left unset, the build directory keeps its setting.
WERROR_FLAG = $(if $(WERROR),-DQUORVIN_WERROR=$(if $(filter 1 ON on yes,$(WERROR)),ON,OFF))
# The tracked sources; outside a git checkout, every .cpp and .h of the source folders.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null || \
  find board eval search tests tools uci -name '*.cpp' -o -name '*.h')

.PHONY: all build configure engine run test clean format format-check

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(WERROR_FLAG)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The engine binary only: not the tools nor the test binary.
engine: configure
	cmake --build $(BUILD) -j $(JOBS) --target quorvin

run: engine
	./$(BUILD)/quorvin

test: build
	ctest --test-dir $(BUILD) --output-on-failure
	@if command -v $(PYTEST) >/dev/null 2>&1; then \
	  QUORVIN_BIN=$(abspath $(BUILD))/quorvin $(PYTEST) -q -rs -p no:cacheprovider tests/clients; \
	else \
	  echo "tests/clients skipped: $(PYTEST) not found (Debian package python3-pytest)"; \
	  [ "$$QUORVIN_REQUIRE_CLIENTS" != 1 ]; \
	fi

format:
	@echo "$(CLANG_FORMAT) -i: $(words $(FORMAT_FILES)) files"
	@$(CLANG_FORMAT) -i $(FORMAT_FILES)

format-check:
	@echo "$(CLANG_FORMAT) --dry-run --Werror: $(words $(FORMAT_FILES)) files"
	@$(CLANG_FORMAT) --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD)
