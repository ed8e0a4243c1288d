// Integers of command text.
#include "uci/number_text.h"

#include <climits>

namespace {

// Where ParseInteger stops growing: far beyond every limit and option, and no overflow.
constexpr int64_t kSaturation = 1000000000000000000;

}  // namespace

int ParseInt(const char* text) {
  if (!text) return 0;
  const char* cursor = text;
  bool negative = false;
  if (*cursor == '+' || *cursor == '-') negative = *cursor++ == '-';
  int64_t magnitude = 0;
  for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
    magnitude = magnitude * 10 + (*cursor - '0');
    if (magnitude > int64_t(INT_MAX) + 1)
      magnitude = int64_t(INT_MAX) + 1;  // saturate: no overflow
  }
  if (negative) return int(-magnitude);  // -(INT_MAX + 1) is INT_MIN
  return magnitude > INT_MAX ? INT_MAX : int(magnitude);
}

bool ParseInteger(const char* text, int64_t& value) {
  if (!text) return false;
  const char* cursor = text;
  bool negative = false;
  if (*cursor == '+' || *cursor == '-') negative = *cursor++ == '-';
  if (*cursor < '0' || *cursor > '9') return false;
  int64_t magnitude = 0;
  for (; *cursor >= '0' && *cursor <= '9'; ++cursor)
    magnitude = magnitude >= kSaturation / 10 ? kSaturation : magnitude * 10 + (*cursor - '0');
  if (*cursor) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}
