#include "platform/encoding.h"

#include <gtest/gtest.h>

TEST(Encoding, Big5BothWays) {
  std::string big5, utf8;
  ASSERT_TRUE(PlatUtf8ToBig5("忍者刀‧飛影 A1", &big5));
  EXPECT_EQ(big5, "\xA7\xD4\xAA\xCC\xA4\x4D\xA1\x45\xAD\xB8\xBC\x76 A1");
  ASSERT_TRUE(PlatBig5ToUtf8(big5, &utf8));
  EXPECT_EQ(utf8, "忍者刀‧飛影 A1");
  // A trail byte may be a backslash.
  ASSERT_TRUE(PlatUtf8ToBig5("許", &big5));
  EXPECT_EQ(big5, "\xB3\x5C");
}

TEST(Encoding, RefusesWhatHasNoForm) {
  std::string out = "kept";
  EXPECT_FALSE(PlatUtf8ToBig5("\xF0\x9F\x98\x80", &out));  // an emoji
  EXPECT_FALSE(PlatUtf8ToBig5("\xC3", &out));              // broken UTF-8
  EXPECT_FALSE(PlatBig5ToUtf8("\xA4", &out));              // a lead byte alone
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(PlatBig5ToUtf8("", &out));
  EXPECT_EQ(out, "");
}
