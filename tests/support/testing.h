// Helpers shared by the test suites.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// A fresh temporary folder that becomes the working directory for the test's
// lifetime (game paths resolve against it) and is removed afterwards.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/oskavind-test-XXXXXX";
    path_ = mkdtemp(pattern);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

#include "platform/testmode.h"

// Test mode for the length of a test: virtual clock at 0, no faults.
class TestModeScope {
 public:
  TestModeScope() { PlatTestBegin(); }
  ~TestModeScope() { PlatTestEnd(); }
};
