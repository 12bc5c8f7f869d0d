#include <sys/wait.h>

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
  ASSERT_EQ(Tool("pak build out/T.PAK src"), 0);
  EXPECT_FALSE(std::filesystem::exists("src/PackTemp"));
  std::string listing;
  ASSERT_EQ(Tool("pak list out/T.PAK", &listing), 0);
  EXPECT_NE(listing.find("A.TXT"), std::string::npos);
  EXPECT_NE(listing.find("B.BIN"), std::string::npos);
  ASSERT_EQ(Tool("pak extract out/T.PAK back"), 0);
  EXPECT_EQ(ReadFile("back/A.TXT"), text);
  EXPECT_EQ(ReadFile("back/B.BIN"), "xyz");
  ASSERT_EQ(Tool("pak extract out/T.PAK one b.bin"), 0);
  EXPECT_EQ(ReadFile("one/b.bin"), "xyz");
  EXPECT_NE(Tool("pak extract out/T.PAK one NONE"), 0);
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
  EXPECT_NE(Tool("pak extract T.PAK out"), 0);
  EXPECT_FALSE(std::filesystem::exists("EVIL"));
}

TEST(LzssTool, PackUnpackRoundTrip) {
  TempDir dir;
  const std::string text(5000, 'k');
  std::ofstream("plain") << text;
  ASSERT_EQ(Tool("lzss pack plain packed"), 0);
  EXPECT_EQ(ReadFile("packed").substr(0, 4), "VTL1");
  EXPECT_LT(ReadFile("packed").size(), text.size());
  ASSERT_EQ(Tool("lzss unpack packed again"), 0);
  EXPECT_EQ(ReadFile("again"), text);
  EXPECT_NE(Tool("lzss pack packed twice"), 0);  // already VTL1
  EXPECT_NE(Tool("lzss unpack plain x"), 0);     // not VTL1
}

}  // namespace
