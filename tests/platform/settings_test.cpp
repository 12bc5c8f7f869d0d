#include "platform/settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/said.h"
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

// Each test-mode start reads the settings afresh where the environment names
// them: in memory once OSKAVIND_SETTINGS is gone, even when a file was read
// before, and that file is neither read nor written in test mode.
TEST_F(SettingsTest, ATestModeStartForgetsTheFileReadBefore) {
  ASSERT_TRUE(PlatSettingSetDword("S", "V", 1));
  unsetenv("OSKAVIND_SETTINGS");  // no reload: the file stays read
  {
    TestModeScope testMode;
    uint32_t n = 0;
    EXPECT_EQ(PlatSettingsPath(), "");
    EXPECT_FALSE(PlatSettingGetDword("S", "V", &n));
    ASSERT_TRUE(PlatSettingSetDword("S", "V", 2));
    EXPECT_TRUE(PlatSettingGetDword("S", "V", &n));
    EXPECT_EQ(n, 2u) << "kept in memory";
  }
  setenv("OSKAVIND_SETTINGS", path_.c_str(), 1);
  PlatSettingsReload();
  uint32_t n = 0;
  EXPECT_TRUE(PlatSettingGetDword("S", "V", &n));
  EXPECT_EQ(n, 1u) << "the file as it was";
}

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

// Each line alone in a [Platform] section: what a number and a string reader
// get from it, and whether a warning names the file and line.
TEST_F(SettingsTest, LinesReadAsNumbersTextOrAWarning) {
  struct Case {
    const char* line;
    bool isNumber;
    uint32_t number;
    bool isText;
    const char* text;
    bool warned;
  } cases[] = {
      {"V = 2", true, 2, true, "2", false},
      {"V=4", true, 4, true, "4", false},
      {"V = dword:0000000a", true, 10, false, "", false},
      {"V = 4294967295", true, 4294967295u, true, "4294967295", false},
      {"V = /music/my files", false, 0, true, "/music/my files", true},  // warned when read as a number
      {"V = \"/quoted/\\\"x\\\"\"", false, 0, true, "/quoted/\"x\"", false},
      {"V = two", false, 0, true, "two", true},
      {"V = 4294967296", false, 0, true, "4294967296", true},
      {"V = -1", false, 0, true, "-1", true},
      {"V = \"open", false, 0, false, "", true},
      {"V = dword:zz", false, 0, false, "", true},
      {"just words", false, 0, false, "", true},
      {"; V = 3", false, 0, false, "", false},
  };
  std::filesystem::create_directories(dir_.path() + "/conf");
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A file of its own each time, so that its warnings are new.
    path_ = dir_.path() + "/conf/s" + std::to_string(serial++) + ".ini";
    setenv("OSKAVIND_SETTINGS", path_.c_str(), 1);
    std::ofstream(path_) << "[Platform]\n" << c.line << "\n";
    testing::internal::CaptureStderr();
    PlatSettingsReload();
    uint32_t n = 12345;
    std::string text = "unset";
    EXPECT_EQ(PlatSettingGetDword("Platform", "V", &n), c.isNumber);
    EXPECT_EQ(n, c.isNumber ? c.number : 12345u);
    EXPECT_EQ(PlatSettingGetString("Platform", "V", &text), c.isText);
    if (c.isText) {
      EXPECT_EQ(text, c.text);
    }
    PlatSettingGetDword("Platform", "V", &n);  // a second reading says nothing more
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.warned) {
      EXPECT_NE(err.find(path_ + " line 2"), std::string::npos) << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

// A warning never shows the access code, whichever way its line is broken,
// and shows other bytes that are not printable escaped.
TEST_F(SettingsTest, WarningsHideTheAccessCodeAndEscapeBinary) {
  std::filesystem::create_directories(dir_.path() + "/conf");
  const std::string code = "Zq7SecretWord";
  std::ofstream(path_) << "AccessCode = \"" << code << "\"\n[Software\\KZP\\MIRVALEK]\naccesscode = \"" << code << "\n"
                       << "AccessCode \"" << code << "\"\nName = \"a\x01\xff\n";
  const std::string said = StderrOf([] {
    PlatSettingsReload();
    std::string s;
    EXPECT_FALSE(PlatSettingGetString("Software\\KZP\\MIRVALEK", "AccessCode", &s));
  });
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
  for (const std::string& piece : {code, code.substr(0, 5), code.substr(4, 5), code.substr(8)})
    EXPECT_EQ(said.find(piece), std::string::npos) << piece << " in: " << said;
  for (const char* line : {" line 1: \"AccessCode = (its value is not shown)\" is not used: it stands before",
                           " line 3: \"AccessCode = (its value is not shown)\" is not used: the quoted text",
                           " line 4: \"AccessCode = (its value is not shown)\" is not used: a setting is",
                           " line 5: \"Name = \"a\\x01\\xFF\" is not used"})
    EXPECT_NE(said.find(line), std::string::npos) << line << " in: " << said;
}

// Bytes of text in UTF-16 (little- or big-endian) with its byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Nothing said while the file is read, its values asked for and one set ever
// holds a piece of the access code: not a value whose quote runs on over the
// next line, nor one in a file with a byte-order mark (read as \x00 between
// the letters, too).
TEST_F(SettingsTest, NoPieceOfTheAccessCodeIsShownWhateverTheLinesOrEncoding) {
  const std::string code = "Qz8CodeWord";
  const std::string section = "[Software\\KZP\\MIRVALEK]";
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"continued quote", section + "\nAccessCode = \"Qz8Code\nWord\"\nFrameSkip = dword:3\n"},
      {"continued quote, unnamed lines", section + "\nAccessCode \"Qz8\nCode\nWord\"\n"},
      {"UTF-16", Utf16(section + "\r\nAccessCode = \"Qz8CodeWord\"\r\nFrameSkip = two\r\n", false)},
      {"UTF-16 big-endian", Utf16(section + "\r\naccesscode = \"Qz8Code\r\nWord\"\r\n", true)},
      {"UTF-8 mark", "\xEF\xBB\xBF" + section + "\nAccessCode = \"Qz8Code\nWord\"\nFrameSkip = two\n"},
  };
  std::filesystem::create_directories(dir_.path() + "/conf");
  int serial = 0;
  for (const Case& c : cases) {
    path_ = dir_.path() + "/conf/code" + std::to_string(serial++) + ".ini";
    setenv("OSKAVIND_SETTINGS", path_.c_str(), 1);
    std::ofstream(path_, std::ios::binary) << c.bytes;
    std::string said = StderrOf([] {
      PlatSettingsReload();
      std::string s;
      uint32_t n = 0;
      PlatSettingGetString("Software\\KZP\\MIRVALEK", "AccessCode", &s);
      PlatSettingGetDword("Software\\KZP\\MIRVALEK", "FrameSkip", &n);
      PlatSettingSetDword("Software\\KZP\\MIRVALEK", "BGMVolume", 100);
      PlatSettingRefused("Software\\KZP\\MIRVALEK", "AccessCode", "refused");
    });
    EXPECT_NE(said, "") << c.name << ": the file has lines that are not used";
    // Read as a person would: without the NULs between letters, and without
    // the setting's own name (which shares "Code" with the value).
    for (const std::string& skip : {std::string("\\x00"), std::string(1, '\0'), std::string("AccessCode")})
      for (size_t at; (at = said.find(skip)) != std::string::npos;) said.erase(at, skip.size());
    for (size_t i = 0; i + 4 <= code.size(); ++i)
      EXPECT_EQ(said.find(code.substr(i, 4)), std::string::npos)
          << c.name << ": " << code.substr(i, 4) << " in: " << said;
  }
}

// An AccessCode quote left open with no quote on any later line hides the
// lines up to the next section or setting, and no further.
TEST_F(SettingsTest, AnOpenAccessCodeQuoteHidesTheLinesUpToTheNextSetting) {
  std::filesystem::create_directories(dir_.path() + "/conf");
  std::ofstream(path_) << "[S]\nAccessCode = \"Qz8Code\nWord\nFrameSkip = dword:zz\nmore words\n";
  const std::string said = StderrOf([] { PlatSettingsReload(); });
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
  EXPECT_EQ(said.find("Word"), std::string::npos) << said;
  for (const char* line : {" line 3: \"(it may continue the value of AccessCode on line 2: not shown)\" is not used",
                           " line 4: \"FrameSkip = dword:zz\" is not used", " line 5: \"more words\" is not used"})
    EXPECT_NE(said.find(line), std::string::npos) << line << " in: " << said;
}

// Files as a Windows editor writes them. A UTF-8 byte-order mark and CRLF line
// ends are read and kept when a value is written; a UTF-16 file is not read:
// one line says so without showing it, and it is left as it is.
TEST_F(SettingsTest, FilesWithAByteOrderMarkOrCrlfAreReadAndKeptOrUtf16IsRefused) {
  const std::string lines = "[Software\\KZP\\MIRVALEK]\r\nFrameSkip = dword:3\r\n";
  const std::string after = "[Software\\KZP\\MIRVALEK]\r\nFrameSkip = dword:3\r\nBGMVolume = dword:00000064\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
    std::string written;  // the file after a value is set
  } const cases[] = {
      {"UTF-8 mark, CRLF", "\xEF\xBB\xBF" + lines, true, "\xEF\xBB\xBF" + after},
      {"CRLF", lines, true, after},
      {"UTF-8 mark, LF", "\xEF\xBB\xBF[S]\nA = 1\n[Software\\KZP\\MIRVALEK]\nFrameSkip = 3\n", true,
       "\xEF\xBB\xBF[S]\nA = 1\n[Software\\KZP\\MIRVALEK]\nFrameSkip = 3\nBGMVolume = dword:00000064\n"},
      {"UTF-16", Utf16(lines, false), false, Utf16(lines, false)},
      {"UTF-16 big-endian", Utf16(lines, true), false, Utf16(lines, true)},
  };
  std::filesystem::create_directories(dir_.path() + "/conf");
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    path_ = dir_.path() + "/conf/form" + std::to_string(serial++) + ".ini";
    setenv("OSKAVIND_SETTINGS", path_.c_str(), 1);
    std::ofstream(path_, std::ios::binary) << c.bytes;
    uint32_t n = 0;
    std::string said = StderrOf([&] {
      PlatSettingsReload();
      EXPECT_EQ(PlatSettingGetDword("Software\\KZP\\MIRVALEK", "FrameSkip", &n), c.read);
      EXPECT_EQ(PlatSettingSetDword("Software\\KZP\\MIRVALEK", "BGMVolume", 100), c.read);
      PlatSettingSetDword("Software\\KZP\\MIRVALEK", "WordSkip", 1);  // a second change says nothing more
    });
    if (c.read) {
      EXPECT_EQ(n, 3u);
      EXPECT_EQ(said, "");
      PlatSettingsReload();
      EXPECT_TRUE(PlatSettingGetDword("Software\\KZP\\MIRVALEK", "BGMVolume", &n));
      std::string written = FileBytes(path_);
      // The second change's line goes after the first's.
      const std::string eol = c.written.find("\r\n") != std::string::npos ? "\r\n" : "\n";
      EXPECT_EQ(written, c.written + "WordSkip = dword:00000001" + eol);
    } else {
      ExpectOneLine(said, {"cannot read the settings (" + path_ + "): it is written in UTF-16", "left as it is"});
      EXPECT_EQ(said.find("Frame"), std::string::npos) << said;
      EXPECT_EQ(FileBytes(path_), c.written);
      EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
    }
  }
}

// The settings' temporary file left as a link to another file: a change is
// written to the settings, never through the link.
TEST_F(SettingsTest, AStaleTemporaryLinkIsNotWrittenThrough) {
  std::filesystem::create_directories(dir_.path() + "/conf");
  const std::string other = dir_.path() + "/other";
  std::ofstream(other) << "precious";
  std::filesystem::create_symlink(other, path_ + ".tmp");
  ASSERT_TRUE(PlatSettingSetDword("S", "V", 7));
  EXPECT_EQ(FileBytes(other), "precious");
  EXPECT_EQ(FileBytes(path_), "[S]\nV = dword:00000007\n");
}

// A folder where the file should be: reading and writing are each said once,
// however many values are set.
TEST_F(SettingsTest, AFolderInPlaceOfTheFileIsSaidOnceForReadingAndOnceForWriting) {
  std::filesystem::create_directories(path_);
  const std::string said = StderrOf([] {
    PlatSettingsReload();
    for (int n = 0; n < 4; ++n) EXPECT_FALSE(PlatSettingSetDword("S", ("V" + std::to_string(n)).c_str(), 1));
  });
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_NE(
      said.find("cannot read the settings (" + path_ + "): a folder where a file should be; the defaults are used"),
      std::string::npos)
      << said;
  EXPECT_NE(said.find("cannot write the settings (" + path_ + "): "), std::string::npos) << said;
  uint32_t n = 0;
  EXPECT_TRUE(PlatSettingGetDword("S", "V3", &n)) << "kept for the run";
}

// Changing one value rewrites its line only: comments, lines it could not read
// and values in the plain form stay as they were written.
TEST_F(SettingsTest, RewriteKeepsCommentsAndUnreadLines) {
  std::filesystem::create_directories(dir_.path() + "/conf");
  std::ofstream(path_) << "; my settings\n[Platform]\nWindowScale = 2\nthis is not a setting\n\n"
                          "[Software\\KZP\\MIRVALEK]\nAudioRoot = /srv/music\nFrameSkip = 1\n";
  testing::internal::CaptureStderr();
  PlatSettingsReload();
  ASSERT_TRUE(PlatSettingSetDword("Software\\KZP\\MIRVALEK", "FrameSkip", 3));
  ASSERT_TRUE(PlatSettingSetDword("Software\\KZP\\MIRVALEK", "BGMVolume", 100));
  ASSERT_TRUE(PlatSettingSetString("New", "Name", "x y"));
  testing::internal::GetCapturedStderr();
  std::ifstream in(path_);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "; my settings\n[Platform]\nWindowScale = 2\nthis is not a setting\n\n"
            "[Software\\KZP\\MIRVALEK]\nAudioRoot = /srv/music\nFrameSkip = 3\nBGMVolume = dword:00000064\n"
            "\n[New]\nName = \"x y\"\n");
  uint32_t scale = 0;
  EXPECT_TRUE(PlatSettingGetDword("Platform", "WindowScale", &scale));
  EXPECT_EQ(scale, 2u);
}

}  // namespace
