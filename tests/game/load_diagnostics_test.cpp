// Broken data files are said once on standard error, through the game's
// picture loader (loose file, then archive member).
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/ui.h"
#include "media/image.h"
#include "media/media.h"
#include "media/pak.h"
#include "platform/system.h"
#include "support/said.h"
#include "support/testing.h"
#include "ui_fixture.h"

namespace {

namespace fs = std::filesystem;

// An archive DATA\GRP.PAK holding one picture named name.
void WriteArchive(const std::string& name) {
  ASSERT_TRUE(FixtureSavePak("DATA\\GRP.PAK", {{name, FixtureImage(8, 6)}}));
}

void Patch(const char* path, size_t at, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(at));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(LoadDiagnostics, EachBrokenFileIsSaidOnceWithItsPathAndReason) {
  TestModeScope testMode;
  TempDir dir;
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  struct Case {
    const char* name;  // the picture asked for; each case its own, as each file is said once
    std::function<void(const std::string&)> breakTree;
    std::vector<std::string> said;  // what the one line holds
  } cases[] = {
      // A fault of the whole archive names the archive alone.
      {"TRUNC.CGR",
       [](const std::string& n) {
         WriteArchive(n);
         fs::resize_file("DATA/GRP.PAK", 20);
       },
       {"cannot load DATA\\GRP.PAK (", "/DATA/GRP.PAK)", "truncated", "member count runs past the end"}},
      {"PAST.CGR",
       [](const std::string& n) {
         WriteArchive(n);
         Patch("DATA/GRP.PAK", 8 + 16, std::string("\x00\x00\xF0\x7F", 4));  // the member's offset
       },
       {"DATA\\GRP.PAK member PAST.CGR", "truncated: the member runs past the end of the archive"}},
      {"NOTPAK.CGR",
       [](const std::string& n) {
         WriteArchive(n);
         Patch("DATA/GRP.PAK", 0, "XPAC");
       },
       {"cannot load DATA\\GRP.PAK (", "malformed: not a VPAC archive"}},
      {"EMPTY.CGR",  // a zero-byte loose picture and no member to stand for it
       [](const std::string& n) {
         WriteArchive("OTHER.CGR");
         std::ofstream("DATA/GRP/" + n);
       },
       {"DATA\\GRP\\EMPTY.CGR", "/DATA/GRP/EMPTY.CGR)", "truncated: it is empty"}},
      {"FOLDER.CGR",  // a folder where the loose picture should be, and no archive
       [](const std::string& n) { fs::create_directories("DATA/GRP/" + n); },
       {"DATA\\GRP\\FOLDER.CGR", "unreadable: a folder where a file should be"}},
      {"NOWHERE.CGR",
       [](const std::string&) { WriteArchive("OTHER.CGR"); },
       {"DATA\\GRP.PAK member NOWHERE.CGR", "missing"}},
  };
  const fs::path top = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A tree of its own: an archive is said once however it breaks.
    fs::create_directories(top / c.name / "DATA/GRP");
    fs::current_path(top / c.name);
    c.breakTree(c.name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(UiLoadCgr(c.name), nullptr);
    EXPECT_EQ(UiLoadCgr(c.name), nullptr);  // a second load says nothing more
    const std::string err = testing::internal::GetCapturedStderr();
    fs::current_path(top);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (const std::string& part : c.said) EXPECT_NE(err.find(part), std::string::npos) << part << " in " << err;
  }
  // A loose picture cut short is used, its missing rows blank; a broken loose
  // picture that the archive stands for is said too. Each once.
  fs::remove_all("DATA");
  fs::create_directories("DATA/GRP");
  WriteArchive("SHADOW.CGR");
  ASSERT_TRUE(FixtureSaveLoose("DATA\\GRP\\HALF.CGR", FixtureImage(64, 64, 3)));
  fs::resize_file("DATA/GRP/HALF.CGR", fs::file_size("DATA/GRP/HALF.CGR") / 2);
  std::ofstream("DATA/GRP/SHADOW.CGR") << "not a picture";
  const struct {
    const char* name;
    std::vector<std::string> said;
  } used[] = {
      {"HALF.CGR",
       {"DATA\\GRP\\HALF.CGR (/", "/DATA/GRP/HALF.CGR) is damaged: truncated: its compressed stream gives",
        "the rest of the picture is blank"}},
      {"SHADOW.CGR", {"cannot load DATA\\GRP\\SHADOW.CGR", "malformed: it is not VTL1-compressed"}},
  };
  for (const auto& c : used) {
    SCOPED_TRACE(c.name);
    ExpectOneLine(StderrOf([&] {
                    for (int n = 0; n < 2; ++n) {
                      GfxImage* image = UiLoadCgr(c.name);
                      EXPECT_NE(image, nullptr);
                      GfxFreeImage(image);
                    }
                  }),
                  c.said);
  }
  // A picture that is there, loose or in the archive, says nothing; nor does a
  // loose look-up that the archive answers.
  fs::remove_all("DATA");
  fs::create_directories("DATA/GRP");
  WriteArchive("GOOD.CGR");
  ASSERT_TRUE(FixtureSaveLoose("DATA\\GRP\\LOOSE.CGR", FixtureImage(4, 4)));
  testing::internal::CaptureStderr();
  for (const char* name : {"GOOD.CGR", "LOOSE.CGR"}) {
    GfxImage* image = UiLoadCgr(name);
    EXPECT_NE(image, nullptr) << name;
    GfxFreeImage(image);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  MediaRelease();
}

// A member whose compressed stream is cut short: the picture is used with its
// missing rows blank, said once as damaged; a picture that the cut stream
// leaves unusable is said once, by the picture's own refusal.
TEST(LoadDiagnostics, ACutArchiveMemberIsSaidOnceAfterThePictureIsChecked) {
  TestModeScope testMode;
  TempDir dir;
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  fs::create_directories("DATA/GRP");
  // Pictures in runs of four pixels, which compress a little (so that half the
  // stream still yields the header); the second's header claims more rows than
  // it holds.
  const auto picture = [](const char* name, uint32_t claimedHeight) {
    GfxImage* image = FixtureImage(64, 64);
    for (int i = 0; i < 64 * 64; ++i) image->Pixels[i] = static_cast<uint8_t>((i / 4 * 2654435761u) >> 24);
    ASSERT_EQ(CgrSaveFile(name, image), 1);
    GfxFreeImage(image);
    Patch(name, 1540, std::string(reinterpret_cast<const char*>(&claimedHeight), 4));
  };
  picture("USED.CGR", 64);
  picture("REFUSED.CGR", 200);
  const char* names[] = {"USED.CGR", "REFUSED.CGR"};
  ASSERT_EQ(PakBuild("DATA\\GRP.PAK", names, 2), 1);
  // Each member's stored size halved in the directory.
  int count = 0;
  PakEntry* entries = PakReadDirectory("DATA\\GRP.PAK", &count);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    const uint32_t half = entries[i].Size / 2;
    Patch("DATA/GRP.PAK", 8 + 24 * i + 20, std::string(reinterpret_cast<const char*>(&half), 4));
  }
  PlatFree(entries);
  const struct {
    const char* name;
    bool used;
    std::vector<std::string> said;
  } cases[] = {
      {"USED.CGR",
       true,
       {"DATA\\GRP.PAK member USED.CGR (", ") is damaged: truncated: its compressed stream gives",
        "the rest is left blank"}},
      {"REFUSED.CGR",
       false,
       {"cannot load DATA\\GRP.PAK member REFUSED.CGR (", "malformed: its 64 x 200 pixels are more than"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOneLine(StderrOf([&] {
                    for (int n = 0; n < 2; ++n) {
                      GfxImage* image = UiLoadCgr(c.name);
                      EXPECT_EQ(image != nullptr, c.used);
                      GfxFreeImage(image);
                    }
                  }),
                  c.said);
  }
  MediaRelease();
}

}  // namespace
