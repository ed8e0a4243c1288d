#include "tools/cli/option_arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool ReadValue(const NamedArgument& argument, const char* text) {
  if (argument.kind == NamedArgument::kText) {
    if (!*text) return false;
    *static_cast<const char**>(argument.value) = text;
    return true;
  }
  char* end = nullptr;
  errno = 0;
  if (argument.kind == NamedArgument::kInteger) {
    const long long number = strtoll(text, &end, 10);
    if (errno || end == text || *end || double(number) < argument.min ||
        double(number) > argument.max)
      return false;
    *static_cast<int64_t*>(argument.value) = number;
    return true;
  }
  const double number = strtod(text, &end);
  if (errno || end == text || *end || !(number >= argument.min && number <= argument.max))
    return false;
  *static_cast<double*>(argument.value) = number;
  return true;
}

}  // namespace

bool ParseNamedArguments(const char* commandName, int argc, char** argv, const NamedArgument* table,
                         int count) {
  for (int i = 0; i < argc; i += 2) {
    const NamedArgument* found = nullptr;
    if (!strncmp(argv[i], "--", 2))
      for (int k = 0; k < count; ++k)
        if (!strcmp(argv[i] + 2, table[k].name)) found = &table[k];
    if (!found) {
      fprintf(stderr, "quorvin-tools %s: unknown argument '%s'\n", commandName, argv[i]);
      return false;
    }
    if (i + 1 >= argc || !ReadValue(*found, argv[i + 1])) {
      if (found->kind == NamedArgument::kText)
        fprintf(stderr, "quorvin-tools %s: --%s needs a value\n", commandName, found->name);
      else
        fprintf(stderr, "quorvin-tools %s: --%s needs a number from %g to %g\n", commandName,
                found->name, found->min, found->max);
      return false;
    }
  }
  return true;
}
