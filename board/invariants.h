// Invariant checks: active only in the build with QUORVIN_CHECKS; a broken invariant
// ends the program naming the condition, the operation and the source file.
#pragma once

#if QUORVIN_CHECKS
[[noreturn]] void InvariantFailed(const char* condition, const char* operation,
                                  const char* fileName);
#define CHECK_INVARIANT(cond, op)                      \
  do {                                                 \
    if (!(cond)) InvariantFailed(#cond, op, __FILE__); \
  } while (0)
#else
#define CHECK_INVARIANT(cond, op) \
  do {                            \
  } while (0)
#endif
