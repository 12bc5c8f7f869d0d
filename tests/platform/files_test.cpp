#include "platform/files.h"

#include <fstream>

#include "support/said.h"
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

// A replace that fails at any step (a write of either piece, the flush, the
// rename) keeps the old file byte for byte, leaves no temporary file and says
// why; one that succeeds leaves exactly the new bytes.
TEST(Files, ReplaceKeepsTheOldFileWholeOnEveryFailure) {
  TempDir dir;
  TestModeScope test;
  const std::string path = dir.path() + "/SLOT.DAT";
  const std::string head = "NEW-HEADER", body(5000, 'b');
  const PlatBytes pieces[2] = {{head.data(), head.size()}, {body.data(), body.size()}};
  auto contents = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  struct Case {
    const char* name;
    void (*inject)(PlatTestFaults&);
  } cases[] = {
      {"first write", [](PlatTestFaults& f) { f.failReplaceWrite = 0; }},
      {"second write", [](PlatTestFaults& f) { f.failReplaceWrite = 1; }},
      {"flush", [](PlatTestFaults& f) { f.failReplaceFlush = true; }},
      {"rename", [](PlatTestFaults& f) { f.failReplaceRename = true; }},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << "the old save";
    PlatTestFaultsRef() = PlatTestFaults{};
    c.inject(PlatTestFaultsRef());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PlatFileReplace(path, pieces, 2, "the test slot")) << c.name;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(contents(), "the old save") << c.name;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << c.name;
    EXPECT_NE(said.find("cannot write the test slot"), std::string::npos) << c.name << ": " << said;
    EXPECT_NE(said.find(path), std::string::npos) << c.name;
  }
  PlatTestFaultsRef() = PlatTestFaults{};
  EXPECT_TRUE(PlatFileReplace(path, pieces, 2, "the test slot"));
  EXPECT_EQ(contents(), head + body);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // A folder that is not there: nothing is made, and it says so.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PlatFileReplace(dir.path() + "/NONE/SLOT.DAT", pieces, 2, "the test slot"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("creating the temporary file"), std::string::npos);
}

// A temporary file left where a replace writes its own is never written
// through: a link to another file (or to nothing) is removed, the file it
// names is untouched, and the replace goes on; a folder there fails the
// replace in one line with the reason. The sweep of stale temporary files
// removes links too and leaves a folder.
TEST(Files, AStaleTemporaryThatIsALinkIsNeverWrittenThrough) {
  TempDir dir;
  const std::string path = dir.path() + "/SLOT.DAT", temp = path + ".tmp", other = dir.path() + "/OTHER";
  const std::string bytes = "NEW";
  const PlatBytes piece{bytes.data(), bytes.size()};
  auto contents = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const char* target : {"OTHER", "NOWHERE"}) {
    SCOPED_TRACE(target);
    std::ofstream(other) << "precious";
    std::filesystem::remove(temp);
    std::filesystem::create_symlink(dir.path() + "/" + target, temp);
    EXPECT_TRUE(PlatFileReplace(path, &piece, 1, "the test slot"));
    EXPECT_EQ(contents(other), "precious");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/NOWHERE"));
    EXPECT_EQ(contents(path), "NEW");
    EXPECT_FALSE(std::filesystem::is_symlink(temp));
    // The sweep removes a link and leaves the file it names.
    std::filesystem::create_symlink(other, temp);
    EXPECT_TRUE(PlatFileRemoveStaleTemporary(path));
    EXPECT_FALSE(std::filesystem::is_symlink(temp));
    EXPECT_EQ(contents(other), "precious");
  }
  std::filesystem::create_directory(temp);
  EXPECT_FALSE(PlatFileRemoveStaleTemporary(path));
  const std::string said = StderrOf([&] { EXPECT_FALSE(PlatFileReplace(path, &piece, 1, "the test slot")); });
  ExpectOneLine(
      said, {"cannot write the test slot (" + path + ")", "a folder stands at " + temp, "the previous file is kept"});
  EXPECT_EQ(contents(path), "NEW");
  EXPECT_TRUE(std::filesystem::is_directory(temp));
}

// A failed replace where no file stood says that no file is made, not that a
// previous one is kept: nothing at the path, a link to nothing, or a folder
// (which the rename cannot replace). Each stays as it was.
TEST(Files, AFailedReplaceOfNoFileSaysNoneIsMade) {
  TempDir dir;
  TestModeScope test;
  const std::string bytes = "x";
  const PlatBytes piece{bytes.data(), bytes.size()};
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
    bool injectRename;  // a link is renamed over, so only a fault makes that fail
  } cases[] = {
      {"nothing", [](const std::string&) {}, true},
      {"a link to nothing", [](const std::string& p) { std::filesystem::create_symlink(p + ".GONE", p); }, true},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/" + c.name + ".DAT";
    c.make(path);
    PlatTestFaultsRef().failReplaceRename = c.injectRename;
    const std::string said = StderrOf([&] { EXPECT_FALSE(PlatFileReplace(path, &piece, 1, "the test slot")); });
    PlatTestFaultsRef() = PlatTestFaults{};
    ExpectOneLine(said,
                  {"cannot write the test slot (" + path + "): renaming over the file failed", "no file is made"});
    EXPECT_EQ(said.find("previous"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::is_regular_file(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/a link to nothing.DAT"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/a folder.DAT"));
}

TEST(Files, TheSaveFolderFollowsXdgDataHomeAndIsMade) {
  TempDir dir;
  const std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", (dir.path() + "/share").c_str(), 1);
  EXPECT_EQ(PlatSaveDir(), dir.path() + "/share/oskavind");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/share/oskavind"));
  // A relative value is no XDG folder: the home's default stands.
  setenv("XDG_DATA_HOME", "relative", 1);
  setenv("HOME", (dir.path() + "/home").c_str(), 1);
  EXPECT_EQ(PlatSaveDir(), dir.path() + "/home/.local/share/oskavind");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/home/.local/share/oskavind"));
  setenv("HOME", oldHome.c_str(), 1);
  if (oldXdg.empty())
    unsetenv("XDG_DATA_HOME");
  else
    setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}
