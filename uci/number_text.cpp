// Integers of command text.
#include "uci/number_text.h"

#include <climits>

namespace {

// Where ParseInteger stops growing: far beyond every limit and option, and no overflow.
constexpr int64_t kSaturation = 1000000000000000000;

}  // namespace

int ParseInt(const char* text) {
  if (!text) return 0;
  const char* s = text;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;  // saturate: no overflow
  }
  if (negative) return int(-v);  // -(INT_MAX + 1) is INT_MIN
  return v > INT_MAX ? INT_MAX : int(v);
}

bool ParseInteger(const char* text, int64_t& value) {
  if (!text) return false;
  const char* s = text;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if (*s < '0' || *s > '9') return false;
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) v = v >= kSaturation / 10 ? kSaturation : v * 10 + (*s - '0');
  if (*s) return false;
  value = negative ? -v : v;
  return true;
}
