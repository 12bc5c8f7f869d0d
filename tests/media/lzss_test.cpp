#include "media/lzss.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <vector>

#include "platform/system.h"
#include "support/testing.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

void WriteBytes(const char* path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

Bytes ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Vtl1(uint32_t decodedSize, const Bytes& stream, const char* magic = "VTL1") {
  Bytes b = Str(magic);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(decodedSize >> (8 * i)));
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

// A heap block holding bytes, as the decoder's callers hand it over.
uint8_t* Block(const Bytes& b) {
  uint8_t* p = static_cast<uint8_t*>(PlatAlloc(b.size(), false));
  std::copy(b.begin(), b.end(), p);
  return p;
}

Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (uint8_t& c : b) c = static_cast<uint8_t>(gen());
  return b;
}

// Compresses a file holding input; empty when the encoder refuses it.
Bytes Compress(const Bytes& input) {
  WriteBytes("in.bin", input);
  uint8_t* block = LzssCompressToMemory("in.bin");
  if (!block) return {};
  Bytes out(block, block + LzssGetLastOutputSize());
  PlatFree(block);
  return out;
}

TEST(LzssDecode, StreamVectors) {
  struct Case {
    const char* what;
    Bytes stream;
    std::string expected;
  };
  const Case cases[] = {
      {"reference into the preset spaces", {0x00, 0x00, 0x0F}, std::string(18, ' ')},
      {"overlapping reference makes a run", {0x01, 'A', 0xEE, 0xFF}, std::string(19, 'A')},
      {"short last group", {0xFF, 'a', 'b', 'c'}, "abc"},
      {"reference cut after its first byte", {0x01, 'x', 0x00}, "x"},
      {"flag byte alone", {0x00}, ""},
      {"empty stream", {}, ""},
      {"second group", {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x03, 'x', '9'}, "12345678x9"},
      {"mixed items, lowest flag bit first", {0x05, 'a', 0xEE, 0xF0, 'b'}, "aaaab"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.expected.size() + 4, 0xCC);
    EXPECT_EQ(LzssDecode(out.data(), static_cast<uint32_t>(out.size()), c.stream.data(),
                         static_cast<uint32_t>(c.stream.size())),
              1);
    EXPECT_EQ(std::string(out.begin(), out.begin() + c.expected.size()), c.expected) << c.what;
    EXPECT_EQ(out[c.expected.size()], 0xCC) << c.what << ": wrote past what the stream yields";
  }
}

// The decoder as the format describes it: every output byte also stored in
// the 4096-byte ring (positions 0-4077 preset to spaces, the rest 0), each
// reference copied byte by byte through the ring, stopping at the end of the
// stream or of the output.
Bytes PlainDecode(const Bytes& stream, uint32_t outSize) {
  uint8_t ring[4096];
  std::fill(ring, ring + 4078, ' ');
  std::fill(ring + 4078, ring + 4096, 0);
  Bytes out;
  unsigned r = 4078, flags = 0;
  size_t in = 0;
  for (;;) {
    if (!(flags & 0x100)) {
      if (in >= stream.size()) break;
      flags = stream[in++] | 0xFF00u;
    }
    if (in >= stream.size()) break;
    const uint8_t c = stream[in++];
    if (flags & 1) {
      if (out.size() >= outSize) break;
      out.push_back(c);
      ring[r] = c;
      r = (r + 1) & 4095;
    } else {
      if (in >= stream.size()) break;
      const uint8_t b1 = stream[in++];
      unsigned p = c | ((b1 & 0xF0u) << 4);
      for (int k = 0; k < (b1 & 0x0F) + 3 && out.size() < outSize; ++k) {
        out.push_back(ring[p]);
        ring[r] = ring[p];
        p = (p + 1) & 4095;
        r = (r + 1) & 4095;
      }
      if (out.size() >= outSize) break;
    }
    flags >>= 1;
  }
  return out;
}

// A random stream that reaches past the first 4096 bytes: literals, runs at
// distances 1 to 20 (overlapping their own output), references into the
// preset ring and anywhere in the ring.
Bytes RandomStream(std::mt19937& rng, int groups) {
  Bytes stream;
  uint32_t produced = 0;
  for (int g = 0; g < groups; ++g) {
    const uint8_t flags = static_cast<uint8_t>(rng());
    stream.push_back(flags);
    for (int item = 0; item < 8; ++item) {
      if (flags & (1 << item)) {
        stream.push_back(static_cast<uint8_t>(rng()));
        ++produced;
        continue;
      }
      const unsigned r = (4078 + produced) & 4095, length = rng() % 16;
      unsigned p;
      switch (rng() % 3) {
        case 0: p = (r - 1 - rng() % 20) & 4095; break;  // a run or a near copy
        case 1: p = 4060 + rng() % 36; break;            // the ring's preset end and its first writes
        default: p = rng() % 4096; break;
      }
      stream.push_back(static_cast<uint8_t>(p));
      stream.push_back(static_cast<uint8_t>(((p >> 4) & 0xF0) | length));
      produced += length + 3;
    }
  }
  return stream;
}

TEST(LzssDecode, MatchesThePlainRingDecoderOnRandomStreams) {
  std::mt19937 rng(41);
  for (int n = 0; n < 1500; ++n) {
    Bytes stream = RandomStream(rng, 1 + static_cast<int>(rng() % 900));
    // Streams cut anywhere, outputs cut short or longer than the stream yields.
    if (n % 3 == 1) stream.resize(rng() % (stream.size() + 1));
    const uint32_t whole = static_cast<uint32_t>(PlainDecode(stream, UINT32_MAX).size());
    const uint32_t outSize = n % 4 == 0 ? whole : static_cast<uint32_t>(rng() % (whole + 40));
    const Bytes want = PlainDecode(stream, outSize);
    Bytes out(outSize + 64, 0xCD);
    LzssDecode(out.data(), outSize, stream.data(), static_cast<uint32_t>(stream.size()));
    Bytes expected = want;
    expected.resize(out.size(), 0xCD);  // nothing written past what the stream yields
    if (out == expected) continue;
    size_t k = 0;
    while (out[k] == expected[k]) ++k;
    ASSERT_EQ(out[k], expected[k]) << "case " << n << " (stream " << stream.size() << " bytes, output " << outSize
                                   << ") at byte " << k;
  }
}

TEST(LzssDecode, StopsAtTheEndOfTheOutput) {
  // 18 spaces, then a literal: only 5 fit (an exact-size heap block, so ASan sees any overrun).
  const Bytes stream = {0x02, 0x00, 0x0F, 'z'};
  for (uint32_t size : {0u, 5u, 18u}) {
    Bytes out(size);
    LzssDecode(out.data(), size, stream.data(), static_cast<uint32_t>(stream.size()));
    EXPECT_EQ(out, Bytes(size, ' '));
  }
}

TEST(LzssDecodeBuffer, DecodesIntoTheHeaderSizeAndFreesTheInput) {
  uint32_t size = 0;
  // The stream yields 3 bytes; the header names 10, the rest stays zero.
  uint8_t* out = LzssDecodeBuffer(Block(Vtl1(10, {0xFF, 'a', 'b', 'c'})), 12, &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(Bytes(out, out + 10), Bytes({'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0}));
  PlatFree(out);
  // The stream yields more than the header names: cut at the block's end.
  out = LzssDecodeBuffer(Block(Vtl1(2, {0x00, 0x00, 0x0F})), 11, &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Bytes(out, out + 2), Str("  "));
  PlatFree(out);
}

TEST(LzssDecodeBuffer, RefusalsLeaveTheInputToTheCaller) {
  TestModeScope test;
  PlatTestFaultsRef().allocLimit = 1 << 20;
  struct Case {
    const char* what;
    Bytes block;
  };
  const Case cases[] = {
      {"not VTL1", Vtl1(3, {0xFF, 'a', 'b', 'c'}, "VTL2")},
      {"shorter than the header", {'V', 'T', 'L', '1', 3, 0}},
      {"magic only", Str("VTL1")},
      {"size that cannot be allocated", Vtl1(0xFFFFFFFF, {0xFF, 'a'})},
  };
  for (const Case& c : cases) {
    uint8_t* in = Block(c.block);
    EXPECT_EQ(LzssDecodeBuffer(in, static_cast<uint32_t>(c.block.size())), nullptr) << c.what;
    EXPECT_EQ(Bytes(in, in + c.block.size()), c.block) << c.what;
    PlatFree(in);
  }
}

// A stream of n bytes yields at most 144 bytes per begun group of 17 (a flag
// and eight 18-byte references): a header asking for more is refused before
// anything is allocated, with no allocation limit to hide a 4 GiB block.
TEST(LzssDecodeBuffer, RefusesSizesTheStreamCannotYield) {
  Bytes refs(17, 0x0F);  // eight references of 18 spaces
  refs[0] = 0x00;
  Bytes refsAndFlag = refs;
  refsAndFlag.push_back(0x00);  // the flag of a second group
  struct Case {
    Bytes block;
    bool decodes;
  } cases[] = {
      {Vtl1(0xFFFFFFFF, {}), false},  // 8 bytes asking for 4 GiB
      {Vtl1(1, {}), false},           {Vtl1(0, {}), true}, {Vtl1(145, refs), false}, {Vtl1(144, refs), true},
      {Vtl1(288, refsAndFlag), true},
  };
  for (const Case& c : cases) {
    uint8_t* in = Block(c.block);
    uint32_t size = 0;
    uint8_t* out = LzssDecodeBuffer(in, static_cast<uint32_t>(c.block.size()), &size);
    EXPECT_EQ(out != nullptr, c.decodes) << c.block.size() << " bytes";
    if (out) {
      EXPECT_EQ(Bytes(out, out + std::min<uint32_t>(size, 144)), Bytes(std::min<uint32_t>(size, 144), ' '));
      PlatFree(out);
    } else {
      PlatFree(in);
    }
  }
  TempDir dir;
  // A loose 205-byte file asking for 2.8 GB.
  WriteBytes("BIG.CGR", Vtl1(0xB0000000, Bytes(197, 0xFF)));
  EXPECT_EQ(LzssLoadFile("BIG.CGR"), nullptr);
  WriteBytes("FITS.CGR", Vtl1(144 * 12, Bytes(197, 0xFF)));
  uint32_t size = 0;
  uint8_t* out = LzssLoadFile("FITS.CGR", &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(size, 144u * 12);
  PlatFree(out);
}

TEST(LzssLoadFile, ReadsVtl1FilesAndRefusesOthers) {
  TempDir dir;
  TestModeScope test;
  PlatTestFaultsRef().allocLimit = 1 << 20;
  std::filesystem::create_directories("DATA/Grp");
  WriteBytes("DATA/Grp/Pic.cgr", Vtl1(4, {0x01, 'a', 0xEE, 0xF0}));
  uint32_t size = 0;
  uint8_t* out = LzssLoadFile("data\\GRP\\PIC.CGR", &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Bytes(out, out + size), Str("aaaa"));
  PlatFree(out);

  WriteBytes("short", {'V', 'T', 'L', '1', 4, 0, 0});
  WriteBytes("header", Vtl1(0, {}));
  WriteBytes("wrong", Vtl1(1, {0xFF, 'a'}, "VTL0"));
  WriteBytes("huge", Vtl1(0xFFFFFFF0, {0xFF, 'a'}));
  for (const char* path : {"missing", "short", "wrong", "huge"}) EXPECT_EQ(LzssLoadFile(path), nullptr) << path;
  out = LzssLoadFile("header", &size);  // a header alone is an empty file
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(size, 0u);
  PlatFree(out);
}

TEST(LzssCompress, RoundTripsVariedInputs) {
  TempDir dir;
  std::string text;
  while (text.size() < 9000) text += "The caravan left the river town at dawn; the road north was dry. ";
  Bytes allValues;
  for (int r = 0; r < 20; ++r)
    for (int v = 0; v < 256; ++v) allValues.push_back(static_cast<uint8_t>(v));
  Bytes mixed = Str(text.substr(0, 3000));
  mixed.insert(mixed.end(), 2000, 0);
  Bytes noise = RandomBytes(600, 7);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  mixed.insert(mixed.end(), text.begin(), text.begin() + 3000);
  struct Case {
    const char* what;
    Bytes input;
  };
  const Case cases[] = {
      {"text across the ring wrap", Str(text)},
      {"long run", Bytes(20000, 'a')},
      {"spaces like the preset ring", Bytes(5000, ' ')},
      {"all byte values", allValues},
      {"text, zeros and noise", mixed},
      {"one byte under the ring size", Str(text.substr(0, 4095))},
      {"the ring size", Str(text.substr(0, 4096))},
      {"one byte over", Str(text.substr(0, 4097))},
      {"over by a match", Str(text.substr(0, 4096 + 18))},
      {"four bytes", Str("aaaa")},
  };
  for (const Case& c : cases) {
    const Bytes packed = Compress(c.input);
    ASSERT_FALSE(packed.empty()) << c.what;
    EXPECT_LE(packed.size(), c.input.size() + LZSS_HEADER_SIZE) << c.what;
    uint32_t size = 0;
    uint8_t* out = LzssDecodeBuffer(Block(packed), static_cast<uint32_t>(packed.size()), &size);
    ASSERT_NE(out, nullptr) << c.what;
    EXPECT_EQ(Bytes(out, out + size), c.input) << c.what;
    PlatFree(out);
  }
  // References do find long matches: a run codes at about 2 bytes per 18.
  EXPECT_LT(Compress(Bytes(20000, 'a')).size(), 20000u / 8);
}

TEST(LzssCompress, SameInputGivesTheSameBytes) {
  TempDir dir;
  // Hand-worked: three spaces match the preset ring at 4077, the nearest of
  // the equally long candidates met first from the root.
  EXPECT_EQ(Compress(Str("   ")), Vtl1(3, {0x00, 0xED, 0xF0}));
  // A literal, then a run that overlaps itself from 4078.
  EXPECT_EQ(Compress(Str("aaaa")), Vtl1(4, {0x01, 'a', 0xEE, 0xF0}));
  // Nothing of an earlier, different input sways the choices.
  std::string text;
  while (text.size() < 6000) text += "ab" + std::to_string(text.size() % 97) + " ";
  const Bytes first = Compress(Str(text));
  Bytes other = RandomBytes(3000, 3);
  other.insert(other.end(), 3000, 'q');
  ASSERT_FALSE(Compress(other).empty());
  EXPECT_EQ(Compress(Str(text)), first);
  EXPECT_EQ(Compress(Str("   ")), Vtl1(3, {0x00, 0xED, 0xF0}));
}

TEST(LzssCompress, RefusesInputThatCannotShrinkOrIsCompressed) {
  TempDir dir;
  struct Case {
    const char* what;
    Bytes input;
  };
  const Case cases[] = {
      {"already VTL1", Vtl1(4, {0x01, 'a', 0xEE, 0xF0})},
      {"empty", {}},
      {"random bytes", RandomBytes(5000, 1)},
      {"one byte (its stream needs two)", Str("a")},
      {"three distinct bytes", Str("abc")},
  };
  for (const Case& c : cases) EXPECT_TRUE(Compress(c.input).empty()) << c.what;
  EXPECT_EQ(LzssCompressToMemory("no such file"), nullptr);
}

TEST(LzssCompressFile, WritesAFileThatLoadsBack) {
  TempDir dir;
  const Bytes input(3000, 'x');
  WriteBytes("src", input);
  ASSERT_EQ(LzssCompressFile("src", "dst"), 1);
  uint32_t size = 0;
  uint8_t* out = LzssLoadFile("dst", &size);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Bytes(out, out + size), input);
  PlatFree(out);
  EXPECT_EQ(ReadBytes("dst").size(), LzssGetLastOutputSize());

  EXPECT_EQ(LzssCompressFile("src", "nofolder\\dst"), 0);
  WriteBytes("noise", RandomBytes(100, 2));
  EXPECT_EQ(LzssCompressFile("noise", "dst2"), 0);
  EXPECT_FALSE(std::filesystem::exists("dst2"));
}

}  // namespace
