// Integers of command text.
#pragma once
#include <cstdint>

// Base-10 integer with optional sign, leading digits only, clamped to the int range; 0 for
// a null or non-numeric text.
int ParseInt(const char* text);
// The whole of `text` as a base-10 integer with an optional sign, saturated at +-10^18: false,
// with `value` untouched, for a null text or anything else ("", "-", "2.5", "12x", "0x10").
bool ParseInteger(const char* text, int64_t& value);
