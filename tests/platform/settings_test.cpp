#include "platform/settings.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/testing.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path() + "/conf/settings.ini";
    setenv("OSKAVIND_SETTINGS", path_.c_str(), 1);
    PlatSettingsReload();
  }
  void TearDown() override {
    unsetenv("OSKAVIND_SETTINGS");
    PlatSettingsReload();
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(SettingsTest, ValuesSurviveARereadAndKeepTheirTypes) {
  const char* key = "Software\\KZP\\MIRVALEK";
  uint8_t keys[8] = {200, 0, 0, 0, 208, 0, 0, 0};
  ASSERT_TRUE(PlatSettingSetDword(key, "FrameSkip", 3));
  ASSERT_TRUE(PlatSettingSetBinary(key, "KeySetup", keys, sizeof keys));
  ASSERT_TRUE(PlatSettingSetString(key, "AudioRoot", "/music/\"odd\" name\\"));
  PlatSettingsReload();
  uint32_t n = 0;
  uint8_t back[8] = {};
  std::string text;
  EXPECT_TRUE(PlatSettingGetDword(key, "FrameSkip", &n));
  EXPECT_EQ(n, 3u);
  EXPECT_TRUE(PlatSettingGetBinary(key, "KeySetup", back, sizeof back));
  EXPECT_EQ(std::memcmp(back, keys, sizeof keys), 0);
  EXPECT_TRUE(PlatSettingGetString(key, "AudioRoot", &text));
  EXPECT_EQ(text, "/music/\"odd\" name\\");
  // A value of another type or size counts as missing.
  EXPECT_FALSE(PlatSettingGetDword(key, "KeySetup", &n));
  EXPECT_FALSE(PlatSettingGetBinary(key, "KeySetup", back, 4));
  EXPECT_FALSE(PlatSettingGetDword("Other", "FrameSkip", &n));
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

TEST_F(SettingsTest, MalformedLinesAreMissingValues) {
  std::filesystem::create_directories(dir_.path() + "/conf");
  std::ofstream(path_) << "[S]\nA = dword:zz\nB = hex:1,2,300\nC = \"open\nD = dword:10\n";
  PlatSettingsReload();
  uint32_t n = 0;
  std::string s;
  uint8_t b[3];
  EXPECT_FALSE(PlatSettingGetDword("S", "A", &n));
  EXPECT_FALSE(PlatSettingGetBinary("S", "B", b, 3));
  EXPECT_FALSE(PlatSettingGetString("S", "C", &s));
  EXPECT_TRUE(PlatSettingGetDword("S", "D", &n));
  EXPECT_EQ(n, 16u);
}

}  // namespace
