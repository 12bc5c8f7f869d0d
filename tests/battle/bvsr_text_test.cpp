// The battle scripts' assembler: what it refuses, and the sample tree's
// scripts surviving the round trip through the text form.
#include "tools/bvsr_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each case must be refused, and its error must contain the case's fragment; matching only a
// fragment leaves the rest of the message, such as line numbers not named in the fragment, free to
// vary. The cases cover text whose bytes would put a pair FE n ahead of the real label n, blocks
// that can run past their end, loop nesting faults, names and texts too long for their field,
// operands out of range, wrong operand counts and unknown words.
TEST(BvsrText, RefusesWhatTheInterpreterWouldMisread) {
  struct Case {
    const char* why;
    std::string text;
    std::string error;
  } cases[] = {
      {"an earlier pair FE FF", "label 0\n  Shake -2 0\n  End\nlabel 255\n  End\n", "label 255: its bytes FE 255"},
      // The Big5 bytes A4 FE and the string's NUL make the pair FE 00.
      {"an earlier pair in a string", "label 1\n  LabelText 0 \"丙\" 0 0\n  End\nlabel 0\n  End\n",
       "label 0: its bytes FE 0"},
      {"a label twice", "label 1\n  End\nlabel 1\n  End\n", "line 3: label 1 twice"},
      {"a block that runs on", "label 0\n  Wait 1\nlabel 1\n  End\n", "line 3: the block before can run on"},
      {"a last block that runs on", "label 0\n  Wait 1\n", "line 3: the block before can run on"},
      {"an empty block", "label 0\nlabel 1\n  End\n", "line 2: the block before can run on"},
      {"a counted loop last", "label 0\n  LoopBegin 2\n  Wait 1\n  LoopEnd\n", "the block before can run on"},
      {"a loop end alone", "label 0\n  LoopEnd\n  End\n", "line 2: a LoopEnd without its LoopBegin"},
      {"a loop left open", "label 0\n  LoopBegin 2\n  End\nlabel 1\n  End\n", "line 4: a LoopBegin without"},
      {"a ninth loop",
       "label 0\n"
       "LoopBegin 1\nLoopBegin 1\nLoopBegin 1\nLoopBegin 1\nLoopBegin 1\nLoopBegin 1\n"
       "LoopBegin 1\nLoopBegin 1\nLoopBegin 1\n",
       "line 10: loops nested deeper than 8"},
      {"an endless loop without a wait", "label 0\n  LoopBegin 0\n  WaitIfPoisoned 1\n  LoopEnd\n",
       "line 4: an endless loop without a Wait"},
      {"a name past its field", "label 0\n  LoadObject 0 \"ABCDEFGHIJKL.ACF\" 0\n  End\n",
       "longer than its field of 15"},
      {"a text past its field", "label 0\n  LabelText 0 \"" + std::string(256, 'a') + "\" 0 0\n  End\n",
       "longer than its field of 255"},
      {"a byte out of range", "label 0\n  Wait 256\n  End\n", "out of range 0..255"},
      {"a word out of range", "label 0\n  Shake 32768 0\n  End\n", "out of range -32768..32767"},
      {"a string for a number", "label 0\n  Wait \"1\"\n  End\n", "out of range"},
      {"too few operands", "label 0\n  Wait\n  End\n", "Wait takes 1 operand"},
      {"an unknown word", "label 0\n  Jump 1\n  End\n", "unknown instruction Jump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(BvsrAssemble(c.text, &out, &error));
    // npos means the fragment is absent; the message actually produced is streamed so a failure
    // shows what was said instead.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Nested endless loops: a wait in the inner body serves both.
  std::vector<uint8_t> out;
  std::string error;
  // An endless outer loop may close a block with no End after it, since control never falls out of
  // it; compare the counted loop above, which is refused.
  EXPECT_TRUE(BvsrAssemble("label 0\nLoopBegin 0\nLoopBegin 3\nWait 1\nLoopEnd\nLoopEnd\n", &out, &error)) << error;
  // FE 00 is label 0, F0 followed by a count opens a loop, 00 01 is Wait 1 and F1 closes a loop;
  // nothing follows the outer F1.
  const std::vector<uint8_t> expected = {0xFE, 0x00, 0xF0, 0x00, 0xF0, 0x03, 0x00, 0x01, 0xF1, 0xF1};
  EXPECT_EQ(out, expected);
}

// Every file in the built sample's Scr directory is disassembled to text and assembled again, and
// must come back identical byte for byte.
TEST(BvsrText, TheSampleScriptsSurviveTheRoundTrip) {
  const std::filesystem::path dir = OSKAVIND_BUILD_DIR "/sample/DATA/BATTLE/Scr";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint8_t> again;
    std::string error;
    const std::string text = BvsrDisassemble(bytes.data(), bytes.size());
    // A bytes line would mean the disassembler fell back to raw bytes somewhere, so part of the
    // file would skip the named instructions and their checks.
    EXPECT_EQ(text.find("bytes"), std::string::npos) << entry.path();
    ASSERT_TRUE(BvsrAssemble(text, &again, &error)) << entry.path() << ": " << error;
    EXPECT_EQ(again, bytes) << entry.path();
    ++files;
  }
  // The count pins the sample set: a file added to or lost from the directory fails here even if
  // every file present round-trips.
  EXPECT_EQ(files, 13);
}

}  // namespace
