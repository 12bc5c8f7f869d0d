#include "media/pak.h"

#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "media/lzss.h"
#include "platform/system.h"
#include "support/said.h"
#include "support/testing.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

void WriteBytes(const char* path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

void PutU32(Bytes* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Member {
  std::string name;
  Bytes bytes;
};

// A VPAC archive laid out by hand; count overrides the header's Count, and
// fix lets a case damage an entry before the directory is written.
Bytes Archive(const std::vector<Member>& members, int count = -1, void (*fix)(std::vector<PakEntry>*) = nullptr) {
  std::vector<PakEntry> dir(members.size(), PakEntry{});
  uint32_t offset = PAK_HEADER_SIZE + 24 * static_cast<uint32_t>(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    std::memcpy(dir[i].Name, members[i].name.c_str(), members[i].name.size());
    dir[i].Offset = offset;
    dir[i].Size = static_cast<uint32_t>(members[i].bytes.size());
    offset += dir[i].Size;
  }
  if (fix) fix(&dir);
  Bytes b = Str("VPAC");
  const int n = count < 0 ? static_cast<int>(members.size()) : count;
  b.push_back(static_cast<uint8_t>(n));
  b.push_back(static_cast<uint8_t>(n >> 8));
  b.push_back(0);
  b.push_back(0);
  for (const PakEntry& e : dir) {
    b.insert(b.end(), e.Name, e.Name + PAK_NAME_SIZE);
    PutU32(&b, e.Offset);
    PutU32(&b, e.Size);
  }
  for (const Member& m : members) b.insert(b.end(), m.bytes.begin(), m.bytes.end());
  return b;
}

Bytes Vtl1(uint32_t decodedSize, const Bytes& stream) {
  Bytes b = Str("VTL1");
  PutU32(&b, decodedSize);
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

// The member's bytes and PakGetLastSize, or "null" when the read fails.
std::string Read(const char* archive, const char* member) {
  uint8_t* block = PakReadFile(archive, member, nullptr);
  if (!block) return "null";
  std::string s(block, block + PakGetLastSize());
  PlatFree(block);
  return s;
}

Bytes RandomBytes(size_t n) {
  std::mt19937 gen(5);
  Bytes b(n);
  for (uint8_t& c : b) c = static_cast<uint8_t>(gen());
  return b;
}

TEST(PakBuild, BuildsAnArchiveThatReadsBackEveryMember) {
  TempDir dir;
  std::string text;
  while (text.size() < 5000) text += "Scroll of the northern pass. ";
  const Bytes noise = RandomBytes(700);
  WriteBytes("TEXT.TXT", Str(text));
  WriteBytes("NOISE.BIN", noise);
  WriteBytes("plain.txt", Str(text.substr(0, 2000)));
  ASSERT_EQ(LzssCompressFile("plain.txt", "PACKED.CGR"), 1);
  WriteBytes("EMPTY", {});
  const char* names[] = {"TEXT.TXT", "NOISE.BIN", "PACKED.CGR", "EMPTY"};
  std::filesystem::create_directories("DATA");
  ASSERT_EQ(PakBuild("DATA\\GRP.PAK", names, 4), 1);
  EXPECT_FALSE(std::filesystem::exists("PackTemp"));

  EXPECT_EQ(Read("data\\grp.pak", "TEXT.TXT"), text);
  EXPECT_EQ(PakGetLastSize(), text.size());  // the decoded size
  EXPECT_EQ(Read("DATA\\GRP.PAK", "NOISE.BIN"), std::string(noise.begin(), noise.end()));
  EXPECT_EQ(PakGetLastSize(), noise.size());  // stored raw: the stored size
  EXPECT_EQ(Read("DATA\\GRP.PAK", "PACKED.CGR"), text.substr(0, 2000));
  EXPECT_EQ(Read("DATA\\GRP.PAK", "EMPTY"), "");

  int count = 0;
  PakEntry* entries = PakReadDirectory("DATA\\GRP.PAK", &count);
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(count, 4);
  uint32_t offset = PAK_HEADER_SIZE + 24 * 4;
  for (int i = 0; i < count; ++i) {
    EXPECT_STREQ(entries[i].Name, names[i]);
    const size_t len = std::strlen(names[i]);
    EXPECT_EQ(std::string(entries[i].Name + len, PAK_NAME_SIZE - len), std::string(PAK_NAME_SIZE - len, '\0'));
    EXPECT_EQ(entries[i].Offset, offset);
    offset += entries[i].Size;
  }
  EXPECT_LT(entries[0].Size, text.size());   // compressed
  EXPECT_EQ(entries[1].Size, noise.size());  // does not shrink: raw
  EXPECT_EQ(std::filesystem::file_size("DATA/GRP.PAK"), offset);
  PlatFree(entries);
}

TEST(PakBuild, RefusedRequestsLeaveNoFiles) {
  TempDir dir;
  WriteBytes("A.TXT", Str("aaaaaaaaaaaaaaaaaaaaaaaaa"));
  const char* tooLong[] = {"A.TXT", "LONGNAME.TEXT"};
  const char* missing[] = {"A.TXT", "NONE.TXT"};
  EXPECT_EQ(PakBuild("OUT.PAK", tooLong, 2), 0);
  EXPECT_EQ(PakBuild("OUT.PAK", missing, 2), 0);
  EXPECT_EQ(PakBuild("OUT.PAK", missing, -1), 0);
  std::vector<const char*> many(PAK_MAX_COUNT + 1, "A.TXT");
  EXPECT_EQ(PakBuild("OUT.PAK", many.data(), PAK_MAX_COUNT + 1), 0);
  EXPECT_EQ(PakBuild("NOFOLDER\\OUT.PAK", missing, 1), 0);
  EXPECT_FALSE(std::filesystem::exists("OUT.PAK"));
  EXPECT_FALSE(std::filesystem::exists("PackTemp"));

  // No files at all is an archive with Count 0, which finds nothing.
  ASSERT_EQ(PakBuild("OUT.PAK", nullptr, 0), 1);
  EXPECT_EQ(std::filesystem::file_size("OUT.PAK"), 8u);
  EXPECT_EQ(Read("OUT.PAK", "A.TXT"), "null");
}

TEST(PakReadFile, NamesMatchWithoutCaseAndTheFirstDuplicateWins) {
  TempDir dir;
  WriteBytes("T.PAK", Archive({{"One.Cgr", Str("first")}, {"ONE.CGR", Str("second")}, {"TWO.CGR", Str("2")}}));
  EXPECT_EQ(Read("t.pak", "one.cgr"), "first");
  EXPECT_EQ(Read("T.PAK", "two.CGR"), "2");
  EXPECT_EQ(Read("T.PAK", "THREE.CGR"), "null");
  EXPECT_EQ(Read("T.PAK", "ONE.CG"), "null");
  EXPECT_EQ(Read("T.PAK", nullptr), "null");
  EXPECT_EQ(Read(nullptr, "ONE.CGR"), "null");
  EXPECT_EQ(Read("MISSING.PAK", "ONE.CGR"), "null");
}

TEST(PakReadFile, CompressedMembers) {
  TempDir dir;
  TestModeScope test;
  PlatTestFaultsRef().allocLimit = 1 << 20;
  WriteBytes("T.PAK", Archive({{"SHORT", Vtl1(6, {0xFF, 'a', 'b'})},
                               {"CUT", Str("VTL1\x02")},
                               {"HUGE", Vtl1(0xFFFFFF00, {0xFF, 'a'})},
                               {"RAWSHORT", Str("VTL")},
                               {"WHOLE", Vtl1(2, {0xFF, 'a', 'b'})}}));
  // A stream shorter than the header says: the block keeps the size, zero-filled.
  EXPECT_EQ(Read("T.PAK", "SHORT"), std::string("ab\0\0\0\0", 6));
  EXPECT_EQ(Read("T.PAK", "CUT"), "null");   // "VTL1" but no whole header
  EXPECT_EQ(Read("T.PAK", "HUGE"), "null");  // a size that cannot be allocated
  EXPECT_EQ(Read("T.PAK", "RAWSHORT"), "VTL");
  // Why a block was cut short comes back with it; a whole member gives no reason.
  struct Case {
    const char* member;
    const char* cutShort;
  };
  for (const Case& c : {Case{"SHORT", "truncated: its compressed stream gives 2 of its 6 bytes"}, Case{"WHOLE", ""},
                        Case{"RAWSHORT", ""}, Case{"CUT", ""}}) {
    std::string cutShort = "from an earlier read";
    PlatFree(PakReadFile("T.PAK", c.member, &cutShort));
    EXPECT_EQ(cutShort, c.cutShort) << c.member;
  }
}

// A 237-byte archive whose one member, a 205-byte VTL1 block, asks for
// 2.8 GB: refused without an allocation limit, as the chain the game reads.
TEST(PakReadFile, MemberAskingMoreThanItsStreamYieldsIsRefused) {
  TempDir dir;
  const Bytes archive = Archive({{"BIG.CGR", Vtl1(0xB0000000, Bytes(197, 0xFF))}});
  ASSERT_EQ(archive.size(), 237u);
  WriteBytes("T.PAK", archive);
  EXPECT_EQ(Read("T.PAK", "BIG.CGR"), "null");
  WriteBytes("T.PAK", Archive({{"FITS.CGR", Vtl1(3, Bytes(197, 0xFF))}}));
  EXPECT_EQ(Read("T.PAK", "FITS.CGR"), std::string(3, '\xFF'));
}

TEST(PakReadFile, MalformedArchivesGiveNull) {
  TempDir dir;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Member good{"A", Str("abc")};
  Bytes wrongMagic = Archive({good});
  wrongMagic[3] = 'X';
  Bytes shortDirectory = Archive({good});
  shortDirectory.resize(PAK_HEADER_SIZE + 20);
  const Case cases[] = {
      {"wrong magic", wrongMagic},
      {"shorter than the header", Str("VPAC\x01")},
      {"Count 0", Archive({}, 0)},
      {"Count larger than the directory", Archive({good}, 3)},
      {"directory cut short", shortDirectory},
      {"offset past the end", Archive({good}, -1, [](std::vector<PakEntry>* d) { (*d)[0].Offset = 1000; })},
      {"size past the end", Archive({good}, -1, [](std::vector<PakEntry>* d) { (*d)[0].Size = 4; })},
      {"offset and size wrap",
       Archive({good}, -1, [](std::vector<PakEntry>* d) { (*d)[0].Offset = 0xFFFFFFF0u, (*d)[0].Size = 0x20; })},
  };
  for (const Case& c : cases) {
    WriteBytes("T.PAK", c.bytes);
    EXPECT_EQ(Read("T.PAK", "A"), "null") << c.what;
  }
  // The same archive undamaged reads.
  WriteBytes("T.PAK", Archive({good}));
  EXPECT_EQ(Read("T.PAK", "A"), "abc");
}

// A fault of the archive itself is said once, naming the archive alone,
// whichever of its members are asked for; the members it still holds whole
// read.
TEST(PakReadFile, AFaultOfTheWholeArchiveIsSaidOnce) {
  TempDir dir;
  const std::vector<Member> members = {{"A", Str("abc")}, {"B", Str("defg")}, {"C", Str("hij")}};
  Bytes magic = Archive(members);
  magic[0] = 'X';
  Bytes cut = Archive(members);  // 8 + 3 x 24 + 10 bytes: B and C lose their ends
  cut.resize(cut.size() - 5);
  Bytes directory = Archive(members);
  directory.resize(PAK_HEADER_SIZE + 30);
  const struct {
    const char* file;
    const Bytes* bytes;
    std::string why;
    std::string readable;  // what reads of A, B and C
  } cases[] = {
      {"MAGIC.PAK", &magic, "): malformed: not a VPAC archive", "null null null"},
      {"DIR.PAK", &directory, "): truncated: its member count runs past the end of the file", "null null null"},
      {"CUT.PAK", &cut, "): truncated: it holds 85 of the 90 bytes its members fill", "abc null null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(c.file, *c.bytes);
    std::string read;
    const std::string said = StderrOf([&] {
      for (int n = 0; n < 2; ++n) read = Read(c.file, "A") + " " + Read(c.file, "B") + " " + Read(c.file, "C");
    });
    EXPECT_EQ(read, c.readable);
    ExpectOneLine(said, {std::string("oskavind: cannot load ") + c.file + " (", c.why});
    EXPECT_EQ(said.find(".PAK member"), std::string::npos) << said;
  }
  // A file of no bytes is said as empty, once.
  WriteBytes("NOUGHT.PAK", {});
  ExpectOneLine(StderrOf([] {
                  for (const char* m : {"A", "B"}) EXPECT_EQ(Read("NOUGHT.PAK", m), "null");
                }),
                {"cannot load NOUGHT.PAK (", "): truncated: it is empty"});
}

TEST(PakReadFile, NameFillingTheWholeField) {
  TempDir dir;
  // A foreign archive whose name has no terminator inside its 16 bytes.
  WriteBytes("T.PAK", Archive({{"ABCDEFGHIJKLMNOP", Str("x")}}));
  EXPECT_EQ(Read("T.PAK", "abcdefghijklmnop"), "x");
}

}  // namespace
