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

// The bytes of a list of hex numbers.
std::string Bytes(const std::string& hex) {
  std::istringstream in(hex);
  std::string out, h;
  while (in >> h) out += static_cast<char>(std::stoi(h, nullptr, 16));
  return out;
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(VsrTool, AssemblesDisassemblesAndRoundTrips) {
  TempDir dir;
  WriteFile("a.txt",
            "# every kind of operand\n"
            "label 0\n"
            "  windowstyle 1 2 300 65535\n"
            "  message 0 \"阿\\\"x\" \"旅程\"\n"
            "  moveactor 3 -20 32767\n"
            "  scroll -128 127\n"
            "  if 1 0x10 4\n"
            "    loop 0\n"
            "      wait 1\n"
            "    next\n"
            "  endif\n"
            "  chain 2 \"!\"\n"
            "label 2\n"
            "  bytes 77 fe\n");
  ASSERT_EQ(ToolProgram("vsr asm a.txt a.vsr"), 0);
  const std::string bytes = ReadFile("a.vsr");
  const std::string expected = Bytes(
      "FE 00  11 01 02 2C 01 FF FF  10 00 AA FC 22 78 00 AE C8 B5 7B 00  87 03 EC FF FF 7F  A0 80 7F"
      "  F3 01 10 04  F0 00  00 01  F1  F4  01 02 21 00  FE 02  77 FE");
  EXPECT_EQ(bytes, expected);
  ASSERT_EQ(Tool("vsr dis a.vsr a2.txt"), 0);
  ASSERT_EQ(Tool("vsr asm a2.txt a2.vsr"), 0);
  EXPECT_EQ(ReadFile("a2.vsr"), bytes);
  // Bytes that are no instruction, or a string with no exact text, come back
  // as raw bytes.
  WriteFile("b.vsr", std::string("\xFE\x01\x0A\x01\x81\x00\x77\x02\x01", 9));
  std::string text;
  ASSERT_EQ(Tool("vsr dis b.vsr", &text), 0);
  EXPECT_NE(text.find("bytes 0A 01 81 00 77 02 01"), std::string::npos) << text;
}

TEST(VsrTool, Refusals) {
  TempDir dir;
  const char* cases[] = {
      "label 0\n  end\nlabel 0\n  end\n",                        // the same label again
      "label 0\n  if 1 1 0\n label 1\n  end\n  endif\n  end\n",  // a label inside an IF
      "label 0\n  setreg 1 1\nlabel 1\n  end\n",                 // runs on into the next label
      "label 0\n  wait 0\n",                                     // runs off the end
      "label 0\nlabel 1\n  end\n",                               // an empty block
      "label 0\n  loop 3\n  next\nlabel 1\n  end\n",             // a counted loop runs on
      "label 0\n  if 1 1 0\n  end\n",                            // IF without its end
      "label 0\n  endif\n  end\n",                               // end of IF without its IF
      "label 0\n  loop 1\n loop 1\n loop 1\n loop 1\n loop 1\n loop 1\n loop 1\n loop 1\n loop 1\n end\n",
      "label 0\n  mapname \"1234567890123456789012345678901234567890123456789012345678901234\"\n  end\n",
      "label 0\n  setreg 256 1\n  end\n",
      "label 0\n  moveactor 1 -32769 0\n  end\n",
      "label 0\n  scroll 128 0\n  end\n",
      "label 256\n  end\n",
      "label 0\n  setreg 1\n  end\n",
      "label 0\n  nosuch 1\n  end\n",
      "label 0\n  sound 1 \"x\n  end\n",
      "label 0\n  voice 1\n  end\n",
      "label 0\n  bytes 1G\n",
  };
  for (const char* text : cases) {
    WriteFile("r.txt", text);
    std::string out;
    EXPECT_EQ(Tool("vsr asm r.txt r.vsr", &out), 1) << text;
    EXPECT_NE(out.find("r.txt"), std::string::npos) << out;
  }
  // A label whose bytes stand earlier: WAIT 254 before an opcode 1 byte.
  WriteFile("e.txt", "label 0\n  wait 254\n  chain 1 \"!\"\nlabel 1\n  end\n");
  std::string out;
  EXPECT_EQ(Tool("vsr asm e.txt e.vsr", &out), 1);
  EXPECT_NE(out.find("label 1"), std::string::npos) << out;
  // The endless loop's NEXT ends a block; eight levels are allowed.
  WriteFile("ok.txt",
            "label 0\n loop 1\n loop 1\n loop 1\n loop 1\n loop 1\n loop 1\n loop 1\n loop 0\n wait 1\n next\n"
            "label 1\n end\n");
  EXPECT_EQ(Tool("vsr asm ok.txt ok.vsr", &out), 0) << out;
}

}  // namespace
