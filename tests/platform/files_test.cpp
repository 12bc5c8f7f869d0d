#include "platform/files.h"

#include <fstream>

#include "support/testing.h"

TEST(Files, GamePathsResolveWithoutRegardToCase) {
  TempDir dir;
  std::filesystem::create_directories("Data/Grp");
  std::ofstream("Data/Grp/Window.cgr") << "x";
  PlatFile* f = PlatFileOpenRead("DATA\\GRP\\WINDOW.CGR");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PlatFileSize(f), 1);
  PlatFileClose(f);
  EXPECT_EQ(PlatResolvePath(nullptr, "data/grp/window.CGR", false), "Data/Grp/Window.cgr");
  EXPECT_EQ(PlatResolvePath(nullptr, "DATA\\GRP\\NEW.CGR", true), "Data/Grp/NEW.CGR");
  EXPECT_EQ(PlatResolvePath(nullptr, "DATA\\NOPE\\NEW.CGR", true), "");
}

TEST(Files, GamePathsCannotLeaveTheTree) {
  TempDir dir;
  std::filesystem::create_directories("DATA");
  std::ofstream("DATA/A.TXT") << "x";
  for (const char* path : {"..\\A.TXT", "DATA\\..\\..\\etc\\passwd", "/etc/passwd", "C:\\A.TXT", "\\DATA\\A.TXT", ""})
    EXPECT_EQ(PlatResolvePath(nullptr, path, false), "") << path;
  EXPECT_EQ(PlatFileOpenRead("DATA\\..\\DATA\\A.TXT"), nullptr);
  EXPECT_NE(PlatResolvePath(nullptr, "DATA\\.\\A.TXT", false), "");
}
