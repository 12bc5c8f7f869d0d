// The save file's readable form: texts with control bytes survive a dump and
// a build; a text whose Big5 form would not read back is refused.
#include "tools/save_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testing.h"

namespace {

TEST(SaveForm, ControlBytesInTextsAreWrittenEscapedAndReadBack) {
  TestModeScope testMode;
  const struct {
    std::string form;
    const char* dumped;  // how the dump writes the text
  } cases[] = {
      {"town \"\x01\"\n", "town \"\\x01\""},
      {"mapname \"a\x1F\x7F\\x0A\xe6\x9d\xb1\"\n", "mapname \"a\\x1F\\x7F\\x0A\xe6\x9d\xb1\""},
      {"script \"\\x09MAP.VSR\"\n", "script \"\\x09MAP.VSR\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dumped);
    std::vector<uint8_t> bytes, again;
    std::string error;
    ASSERT_TRUE(ToolSaveBuild(c.form, &bytes, &error)) << error;
    const std::string dump = ToolSaveDump(bytes);
    EXPECT_NE(dump.find(std::string(c.dumped) + "\n"), std::string::npos) << dump;
    ASSERT_TRUE(ToolSaveBuild(dump, &again, &error)) << error;
    EXPECT_EQ(again, bytes);
  }
}

TEST(SaveForm, ATextBig5CannotHoldIsRefusedWithItsLine) {
  TestModeScope testMode;
  for (const char* form : {"town \"\xc2\x80\"\n", "mapname \"\xe6\x9d\xb1\xc2\x9f\"\n"}) {
    SCOPED_TRACE(form);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ToolSaveBuild(form, &bytes, &error));
    EXPECT_EQ(error, "line 1: a character Big5 does not hold");
  }
}

}  // namespace
