// The data tool's battle-script commands: assembling, disassembling, the
// round trip, and a refusal said with its line.
#include <fstream>
#include <sstream>
#include <string>

#include "support/testing.h"
#include "support/tool.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// Binary mode, so bytes pass through with no newline translation.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(BvsrTool, AssemblesDisassemblesAndRoundTrips) {
  TempDir dir;
  WriteFile("a.txt",
            "label 250\n"
            "  MoveCombatant 0 1 6 -48 0x10\n"
            "  LoadObject 0 \"HIT.ACF\" 2\n"
            "  LabelText 0 \"中毒\" 280 64\n"
            "  LoopBegin 0\n"
            "    Wait 1\n"
            "  LoopEnd\n"
            "label 1\n"
            "  bytes 13 37\n");
  // Assembled by the built program and compared byte for byte with the expected output.
  ASSERT_EQ(ToolProgram("bvsr asm a.txt a.vsr"), 0);
  const char expected[] =
      "\xFE\xFA"
      "\x11\x00\x01\x06\xD0\xFF\x10\x00"
      "\x20\x00HIT.ACF\x00\x02"
      "\x60\x00\xA4\xA4\xAC\x72\x00\x18\x01\x40\x00"
      "\xF0\x00\x00\x01\xF1"
      "\xFE\x01\x13\x37";
  EXPECT_EQ(ReadFile("a.vsr"), std::string(expected, sizeof expected - 1));
  // Disassembling and then reassembling in process must give back the same bytes.
  ASSERT_EQ(Tool("bvsr dis a.vsr a2.txt"), 0);
  ASSERT_EQ(Tool("bvsr asm a2.txt a2.vsr"), 0);
  EXPECT_EQ(ReadFile("a2.vsr"), ReadFile("a.vsr"));
  std::string out;
  // With no output path the disassembly is printed. The 0x10 written in hex comes back as decimal
  // 16, and the label text comes back as written.
  ASSERT_EQ(Tool("bvsr dis a.vsr", &out), 0);
  EXPECT_NE(out.find("  MoveCombatant 0 1 6 -48 16\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  LabelText 0 \"中毒\" 280 64\n"), std::string::npos) << out;
}

TEST(BvsrTool, RefusesWithTheLineAndAWrongCommandLine) {
  TempDir dir;
  WriteFile("bad.txt", "label 0\n  Wait 300\n  End\n");
  std::string out;
  EXPECT_EQ(Tool("bvsr asm bad.txt bad.vsr", &out), 1);
  EXPECT_NE(out.find("line 2"), std::string::npos) << out;
  EXPECT_NE(Tool("bvsr", &out), 0);
  EXPECT_NE(Tool("bvsr dis missing.vsr", &out), 0);
}

}  // namespace
