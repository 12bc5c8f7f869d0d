/*
 * Drives the save command as a program. A readable form is built into a save file, checked at
 * fixed byte offsets, dumped back to text and rebuilt to the same bytes. Damaged files are made
 * with size and poke statements, and a bad value must be refused with its line. Town and map names
 * whose bytes are not Big5 text must be dumped as \xNN with a warning, yet still rebuild
 * unchanged.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/testing.h"
#include "support/tool.h"

namespace {

// Reads the whole file as bytes; a missing file gives an empty vector, so the size checks fail
// instead of indexing past the end.
std::vector<uint8_t> Bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SaveTool, BuildsASaveFromItsReadableFormAndDumpsItBack) {
  TempDir dir;
  std::ofstream("s.txt") << "# a test\n"
                            "mapname \"東海道\"\n"
                            "script \"MAP_027.VSR\"\n"
                            "party 0 - 2 - - - - -\n"
                            "map 27\nx 682\ny -3\nkind 2\n"
                            "regs 1 2 3 4 5 6 7 8\n"
                            "story 101 1\nmoney 77\n";
  ASSERT_EQ(ToolProgram("save build s.txt s.dat"), 0);
  const std::vector<uint8_t> b = Bytes("s.dat");
  ASSERT_EQ(b.size(), 4536u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "QXN7");
  EXPECT_EQ(b[4], 0xAA) << "the name in Big5";
  EXPECT_EQ(b[216], 27);
  // 0xFD is the low byte of -3 in two's complement, matching the y given in the form.
  EXPECT_EQ(b[224], 0xFD);
  EXPECT_EQ(b[228 + 7], 8);
  EXPECT_EQ(b[240 + 4038 + 101], 1);
  std::string dump;
  ASSERT_EQ(Tool("save dump s.dat", &dump), 0);
  for (const char* line : {"mapname \"東海道\"", "party 0 - 2 - - - - -", "y -3", "kind 2", "story 101 1", "money 77"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << " in\n" << dump;
  std::ofstream("again.txt") << dump;
  ASSERT_EQ(Tool("save build again.txt again.dat"), 0);
  EXPECT_EQ(Bytes("again.dat"), b);

  // Damaged files for tests: cut short, the magic poked to zero.
  std::ofstream("d.txt") << "size 239\npoke 0 0 0 0 0\n";
  // size 239 cuts the file to 239 bytes and poke 0 writes four zero bytes over the magic; the dump
  // must still report the size.
  ASSERT_EQ(Tool("save build d.txt d.dat"), 0);
  const std::vector<uint8_t> d = Bytes("d.dat");
  ASSERT_EQ(d.size(), 239u);
  EXPECT_EQ(d[0] | d[1] | d[2] | d[3], 0);
  ASSERT_EQ(Tool("save dump d.dat", &dump), 0);
  EXPECT_NE(dump.find("size 239"), std::string::npos);
  std::string error;
  std::ofstream("bad.txt") << "map 27\nlevel 70000\n";
  EXPECT_NE(Tool("save build bad.txt bad.dat", &error), 0);
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// A place name whose bytes are not Big5 text is dumped with those bytes as
// \xNN, said on standard error, and builds back to the same bytes.
TEST(SaveTool, NamesThatAreNotBig5AreDumpedAsBytesAndSaid) {
  TempDir dir;
  // The town: two bytes that are no Big5 character, then an "A"; the map
  // name: a lead byte with no trail, after a character.
  std::ofstream("s.txt") << "map 27\nmapname \"東\"\npoke 70 255 255 65\npoke 68 0x80 0x9F\n";
  // The later poke at 68 writes two bytes just before the 255 255 65 poked at 70, so the town
  // reads 80 9F FF FF 41, as the dump check below expects.
  ASSERT_EQ(Tool("save build s.txt s.dat"), 0);
  // A lone 164 (0xA4) at offset 6 follows the two bytes of 東 in the map name, leaving a lead byte
  // with no trail.
  std::ofstream("t.txt") << "map 27\nmapname \"東\"\npoke 6 164\n";
  ASSERT_EQ(Tool("save build t.txt t.dat"), 0);
  std::string dump;
  ASSERT_EQ(Tool("save dump s.dat", &dump), 0);
  EXPECT_NE(dump.find("town \"\\x80\\x9F\\xFF\\xFFA\"\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("oskatool: s.dat: the town holds bytes that are not Big5 text; they are written as \\xNN\n"),
            std::string::npos)
      << dump;
  // The map name in s.dat is whole Big5 text, so it must draw no warning.
  EXPECT_EQ(dump.find("the map name holds"), std::string::npos) << dump;
  // The captured output also holds the warning line, which is cut out before the dump is built
  // again.
  std::ofstream("again.txt") << dump.substr(0, dump.find("oskatool:"))
                             << dump.substr(dump.find('\n', dump.find("oskatool:")) + 1);
  ASSERT_EQ(Tool("save build again.txt again.dat"), 0);
  EXPECT_EQ(Bytes("again.dat"), Bytes("s.dat"));
  ASSERT_EQ(Tool("save dump t.dat", &dump), 0);
  EXPECT_NE(dump.find("mapname \"東\\xA4\"\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("oskatool: t.dat: the map name holds bytes that are not Big5 text"), std::string::npos) << dump;
}

}  // namespace
