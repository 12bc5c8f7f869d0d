// What code under test says on standard error.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Everything f wrote on standard error.
template <typename F>
std::string StderrOf(F&& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Expects what was said to be one line holding every part.
inline void ExpectOneLine(const std::string& said, const std::vector<std::string>& parts) {
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  for (const std::string& part : parts) EXPECT_NE(said.find(part), std::string::npos) << part << " in: " << said;
}

// Expects exactly one line of what was said to hold every part (other lines
// may say other things).
inline void ExpectSaidOnce(const std::string& said, const std::vector<std::string>& parts) {
  int lines = 0;
  for (size_t start = 0; start < said.size();) {
    size_t end = said.find('\n', start);
    if (end == std::string::npos) end = said.size();
    const std::string line = said.substr(start, end - start);
    bool all = true;
    for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
    lines += all;
    start = end + 1;
  }
  EXPECT_EQ(lines, 1) << parts.front() << " ... " << parts.back() << " in:\n" << said;
}
