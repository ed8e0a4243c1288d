// Invariant checks: active only in the build with QUORVIN_CHECKS; a broken invariant
// ends the program naming the condition, the operation and the source file.
#pragma once

#if QUORVIN_CHECKS
[[noreturn]] void FalloInvariante(const char* condicion, const char* operacion, const char* fichero);
#define QCHECK(cond, op) \
  do { \
    if (!(cond)) FalloInvariante(#cond, op, __FILE__); \
  } while (0)
#else
#define QCHECK(cond, op) \
  do { \
  } while (0)
#endif
