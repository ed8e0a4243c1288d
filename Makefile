# Convenience front end over CMake. `make run` builds and starts the engine,
# `make test` builds and runs every test of the test binary, then the client tests
# (tests/clients, pytest), which skip when pytest or python-chess is missing (-rs: pytest's
# summary gives the reason of each skip).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PYTEST ?= $(shell command -v pytest-3 || command -v pytest || echo pytest-3)

.PHONY: all build run test clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quorvin

test: build
	ctest --test-dir $(BUILD) --output-on-failure
	@if command -v $(PYTEST) >/dev/null 2>&1; then \
	  QUORVIN_BIN=$(abspath $(BUILD))/quorvin $(PYTEST) -q -rs -p no:cacheprovider tests/clients; \
	else \
	  echo "tests/clients skipped: $(PYTEST) not found (Debian package python3-pytest)"; \
	  [ "$$QUORVIN_REQUIRE_CLIENTS" != 1 ]; \
	fi

clean:
	rm -rf $(BUILD)
