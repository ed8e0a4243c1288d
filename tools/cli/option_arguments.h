// Named arguments of the subcommands: "--name value" pairs after the positional ones.
#pragma once
#include <cstdint>

// One named argument: its name without the dashes, where its value goes and its range.
struct NamedArgument {
  const char* name;
  enum Kind { kInteger, kReal, kText } kind;
  void* value;  // int64_t*, double* or const char**
  double min, max;
};

// Reads "--name value" pairs from argv[0..argc-1] into the table's values. On an unknown
// name, a missing value or one out of range prints one line on stderr ("quorvin-tools
// COMMAND: ...") and answers false.
bool ParseNamedArguments(const char* commandName, int argc, char** argv, const NamedArgument* table,
                         int count);
