// The program's settings file: the first start writes the four settings the
// options screen edits beside the values already there, and a start that
// finds all four leaves the file as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "e2e/run.h"

namespace {

constexpr const char* kQuit = "300 close\n500 tap Return 40\n";

}  // namespace

TEST(Settings, TheFirstStartWritesAllFourAndTheNextKeepsThem) {
  const std::string path = std::string(OSKAVIND_BUILD_DIR) + "/e2e-settings-" + std::to_string(getpid()) + ".ini";
  std::ofstream(path) << "[Software\\KZP\\MIRVALEK]\nAccessCode = \"open\"\n";
  ProgramRun first = RunProgram(kQuit, OSKAVIND_SAMPLE_DIR, "", path);
  EXPECT_EQ(first.exitCode, 0);
  const std::string written = ReadFile(path);
  for (const char* value : {"WordSkip", "FrameSkip", "BGMVolume", "KeySetup", "AccessCode"})
    EXPECT_NE(written.find(value), std::string::npos) << value << " in\n" << written;
  ProgramRun second = RunProgram(kQuit, OSKAVIND_SAMPLE_DIR, "", path);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(ReadFile(path), written);
  std::remove(path.c_str());
}
