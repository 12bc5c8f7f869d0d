/*
 * Tests the archive tool's pak subcommands, the lzss packer and the help text. Archives are built
 * from a source folder, then listed and extracted. The built bytes are also edited into short,
 * mislabelled, overlong or damaged archives, and each refusal must exit with code 1 and name its
 * cause. The edits follow the layout the offsets below use: an 8-byte header, then per member a
 * 16-byte name with offset and size fields, so a lone member's data starts at byte 32.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

TEST(PakTool, BuildListExtractRoundTrip) {
  TempDir dir;
  std::filesystem::create_directories("src");
  std::string text;
  while (text.size() < 3000) text += "line of the sample tree\n";
  std::ofstream("src/A.TXT") << text;
  std::ofstream("src/B.BIN") << "xyz";
  ASSERT_EQ(Tool("pak build out/T.PAK src"), 1) << "the archive's folder must exist";
  std::filesystem::create_directories("out");
  // Once out exists the built program succeeds, and the build must leave no PackTemp folder in the
  // source.
  ASSERT_EQ(ToolProgram("pak build out/T.PAK src"), 0);
  EXPECT_FALSE(std::filesystem::exists("src/PackTemp"));
  std::string listing;
  ASSERT_EQ(Tool("pak list out/T.PAK", &listing), 0);
  EXPECT_NE(listing.find("A.TXT"), std::string::npos);
  EXPECT_NE(listing.find("B.BIN"), std::string::npos);
  ASSERT_EQ(Tool("pak extract out/T.PAK back"), 0);
  EXPECT_EQ(ReadFile("back/A.TXT"), text);
  EXPECT_EQ(ReadFile("back/B.BIN"), "xyz");
  // Naming one member extracts only that member; b.bin finds B.BIN, and the file is written under
  // the spelling given.
  ASSERT_EQ(Tool("pak extract out/T.PAK one b.bin"), 0);
  EXPECT_EQ(ReadFile("one/b.bin"), "xyz");
  EXPECT_NE(Tool("pak extract out/T.PAK one NONE"), 0);
  // This build is refused and must leave no U.PAK.
  EXPECT_NE(Tool("pak build out/U.PAK src A.TXT TOOLONGNAME.TXT"), 0);
  EXPECT_FALSE(std::filesystem::exists("out/U.PAK"));
}

TEST(PakTool, ExtractRefusesNamesThatLeaveTheFolder) {
  TempDir dir;
  // A hand-made archive with one member named "../EVIL".
  std::string a = "VPAC";
  a += std::string("\x01\x00\x00\x00", 4);
  std::string name = "../EVIL";
  name.resize(16, '\0');
  a += name;
  a += std::string("\x20\x00\x00\x00\x01\x00\x00\x00", 8);
  a += "x";
  std::ofstream("T.PAK", std::ios::binary) << a;
  // The extract into out must fail and must not create EVIL in the working directory, one level
  // above out.
  EXPECT_NE(Tool("pak extract T.PAK out"), 0);
  EXPECT_FALSE(std::filesystem::exists("EVIL"));
}

// Each refusal says why, and an extract that cannot be done makes nothing.
TEST(PakTool, RefusalsSayWhy) {
  TempDir dir;
  std::filesystem::create_directories("src");
  std::ofstream("src/A.TXT") << "abc";
  ASSERT_EQ(Tool("pak build GOOD.PAK src"), 0);
  const std::string good = ReadFile("GOOD.PAK");
  auto write = [](const char* path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
  // SHORT.PAK is shorter than the header. NOTPAK.PAK replaces the first four bytes. COUNT.PAK
  // writes 9 into the low two bytes of the count at byte 4, while only one member follows.
  write("SHORT.PAK", "VPA");
  write("NOTPAK.PAK", "XPAC" + good.substr(4));
  write("COUNT.PAK", good.substr(0, 4) + std::string("\x09\x00", 2) + good.substr(6));  // nine members said
  std::string past = good;
  past[8 + 16] = '\x7F';  // the member's offset far past the end
  write("PAST.PAK", past);
  struct Case {
    std::string args;
    std::string said;
  } cases[] = {
      {"pak build X.PAK src A.TXT B.TXT", "no file src/B.TXT"},
      {"pak list SHORT.PAK", "shorter than the 8-byte archive header"},
      {"pak list NOTPAK.PAK", "not a VPAC archive"},
      {"pak list COUNT.PAK", "member count runs past the end of the file"},
      {"pak list PAST.PAK", "member A.TXT runs past the end"},
      {"pak extract PAST.PAK out", "member A.TXT runs past the end"},
      {"pak extract GOOD.PAK out NONE.TXT", "no member NONE.TXT in GOOD.PAK"},
      {"pak list MISSING.PAK", "cannot read archive MISSING.PAK"},
  };
  // Every case exits with 1 and prints its reason.
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Tool(c.args, &out), 1) << c.args;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.args << ": " << out;
  }
  // The failed build wrote no archive, and neither failed extract created its target folder.
  EXPECT_FALSE(std::filesystem::exists("X.PAK"));
  EXPECT_FALSE(std::filesystem::exists("out")) << "nothing is made before the members are known";
}

// A member whose compressed stream is cut short is written as far as it goes,
// the rest zero, and said once; a member whose compression is corrupt is said
// once and stops the extract.
TEST(PakTool, ADamagedMemberIsSaidInOneLine) {
  TempDir dir;
  std::filesystem::create_directories("src");
  // Numbers that do not repeat, which the coder shrinks only a little.
  std::string text;
  // A linear congruential step with the low 8 bits dropped gives numbers that do not repeat, so
  // the stored member stays long.
  for (uint32_t n = 7; text.size() < 4000; n = n * 1103515245u + 12345u) text += std::to_string(n >> 8) + "\n";
  std::ofstream("src/A.TXT") << text;
  ASSERT_EQ(Tool("pak build GOOD.PAK src"), 0);
  const std::string good = ReadFile("GOOD.PAK");
  // The lone member's data begins at byte 32 and must be VTL1-compressed for the damage below to
  // matter.
  ASSERT_EQ(good.substr(32, 4), "VTL1");
  // Returns the archive with the member's size field rewritten: 4 bytes, little-endian, at 8 + 20.
  auto withSize = [&](uint32_t size) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[8 + 20 + i] = static_cast<char>(size >> (8 * i));
    return bytes;
  };
  // Only the low two bytes of the stored size are read, which is enough for a member of about 4000
  // bytes.
  const uint32_t stored = static_cast<uint8_t>(good[28]) | static_cast<uint8_t>(good[29]) << 8;
  // Halving the size cuts the compressed stream short; a size of 9 is reported as corrupt instead.
  std::ofstream("CUT.PAK", std::ios::binary) << withSize(stored / 2);
  std::ofstream("CORRUPT.PAK", std::ios::binary) << withSize(9);
  std::string out;
  // A truncated member still extracts with exit code 0 and a single warning line.
  ASSERT_EQ(Tool("pak extract CUT.PAK cut", &out), 0) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("CUT.PAK member A.TXT ("), std::string::npos) << out;
  EXPECT_NE(out.find("is damaged: truncated: its compressed stream gives"), std::string::npos) << out;
  EXPECT_NE(out.find("of its " + std::to_string(text.size()) + " bytes; the rest is left blank"), std::string::npos)
      << out;
  const std::string cut = ReadFile("cut/A.TXT");
  ASSERT_EQ(cut.size(), text.size());
  // The text holds no zero bytes, so the first zero marks where decoding stopped; before it the
  // text must match, after it all bytes must be zero.
  const size_t kept = cut.find('\0');
  ASSERT_NE(kept, std::string::npos);
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(cut.substr(0, kept), text.substr(0, kept));
  EXPECT_EQ(cut.substr(kept), std::string(text.size() - kept, '\0'));
  // Corruption stops the extract with exit code 1.
  EXPECT_EQ(Tool("pak extract CORRUPT.PAK corrupt", &out), 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("CORRUPT.PAK member A.TXT ("), std::string::npos) << out;
  EXPECT_NE(out.find("the member's VTL1 compression is corrupt"), std::string::npos) << out;
}

TEST(Tool, HelpGoesToStandardOutput) {
  TempDir dir;
  // Standard error goes to /dev/null, so the help text counts only if it comes on standard output.
  const std::string cmd = std::string(OSKAVIND_BUILD_DIR) + "/oskatool --help 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose gives the wait status, from which WEXITSTATUS takes the exit code.
  EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
  EXPECT_NE(out.find("usage: oskatool"), std::string::npos);
  EXPECT_NE(out.find("pak list"), std::string::npos);
}

TEST(LzssTool, PackUnpackRoundTrip) {
  TempDir dir;
  // 5000 copies of one byte, which packing must shrink.
  const std::string text(5000, 'k');
  std::ofstream("plain") << text;
  ASSERT_EQ(ToolProgram("lzss pack plain packed"), 0);
  EXPECT_EQ(ReadFile("packed").substr(0, 4), "VTL1");
  EXPECT_LT(ReadFile("packed").size(), text.size());
  ASSERT_EQ(Tool("lzss unpack packed again"), 0);
  EXPECT_EQ(ReadFile("again"), text);
  EXPECT_NE(Tool("lzss pack packed twice"), 0);  // already VTL1
  EXPECT_NE(Tool("lzss unpack plain x"), 0);     // not VTL1
}

}  // namespace
