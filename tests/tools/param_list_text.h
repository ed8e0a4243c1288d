// The parameter list as eval/param_list.h spells it, and the entry lines of a written list:
// the tests of the list's writers compare the two.
#pragma once
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace toolstest {

// One "EVAL_PARAM(name, value)" line per parameter, in list order, as the compiler reads them.
inline std::vector<std::string> ParamListLines() {
#define EVAL_PARAM(name, value) "EVAL_PARAM(" #name ", " #value ")",
  const char* const lines[] = {
#include "eval/param_list.h"
  };
#undef EVAL_PARAM
  return {std::begin(lines), std::end(lines)};
}

// The EVAL_PARAM lines of a written list; every other line must be a comment, so the text
// holds nothing a reader of the list would compile besides its entries.
inline std::vector<std::string> ParamListEntries(const std::string& text) {
  std::vector<std::string> entries;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) {
    if (line.rfind("EVAL_PARAM(", 0) == 0)
      entries.push_back(line);
    else
      EXPECT_EQ(line.rfind("//", 0), 0u) << line;
  }
  return entries;
}

}  // namespace toolstest
