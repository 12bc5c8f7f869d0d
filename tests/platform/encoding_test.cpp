/*
 * Checks conversion from UTF-8 to Big5: text that has a Big5 form converts and reads back
 * unchanged through PlatTextToUtf8, while text without one, or malformed UTF-8, makes the
 * conversion fail and leaves the output string as it was.
 */
#include "platform/encoding.h"

#include <gtest/gtest.h>

#include "platform/text.h"

TEST(Encoding, Utf8ToBig5) {
  std::string big5;
  ASSERT_TRUE(PlatUtf8ToBig5("忍者刀‧飛影 A1", &big5));
  EXPECT_EQ(big5, "\xA7\xD4\xAA\xCC\xA4\x4D\xA1\x45\xAD\xB8\xBC\x76 A1");
  EXPECT_EQ(PlatTextToUtf8(PLAT_CHARSET_BIG5, big5.c_str()), "忍者刀‧飛影 A1");
  // A trail byte may be a backslash.
  ASSERT_TRUE(PlatUtf8ToBig5("許", &big5));
  EXPECT_EQ(big5, "\xB3\x5C");
  ASSERT_TRUE(PlatUtf8ToBig5("", &big5));
  EXPECT_EQ(big5, "");
}

TEST(Encoding, RefusesWhatHasNoBig5Form) {
  std::string out = "kept";
  EXPECT_FALSE(PlatUtf8ToBig5("\xF0\x9F\x98\x80", &out));  // an emoji
  EXPECT_FALSE(PlatUtf8ToBig5("\xC3", &out));              // broken UTF-8
  EXPECT_FALSE(PlatUtf8ToBig5("简体", &out));              // simplified characters
  EXPECT_EQ(out, "kept");
}
