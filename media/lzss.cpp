#include "media/lzss.h"

#include <cstring>
#include <string>

#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr int kRingSize = 4096;                    // N: the ring of past bytes
constexpr int kMaxMatch = 18;                      // F: the longest reference
constexpr int kMinMatch = 3;                       // shorter matches are sent as literals
constexpr int kRingStart = kRingSize - kMaxMatch;  // 4078: first write position
constexpr int kNil = kRingSize;                    // no node
constexpr uint32_t kMaxSource = UINT32_MAX - LZSS_HEADER_SIZE;
constexpr char kMagic[4] = {'V', 'T', 'L', '1'};

// The ring, with kMaxMatch - 1 mirror bytes behind it so that the encoder's
// comparisons never wrap.
uint8_t gRing[kRingSize + kMaxMatch - 1];
// The encoder's trees: one binary tree of ring positions per first byte, rooted
// at gRight[kRingSize + 1 + byte].
int gParent[kRingSize + 1];
int gLeft[kRingSize + 1];
int gRight[kRingSize + 257];
int gMatchPosition;
int gMatchLength;

const uint8_t* gInput;
uint32_t gInputLength;
uint32_t gInputPosition;
uint8_t* gOutput;
uint32_t gOutputCount;
uint32_t gOutputLimit;
uint32_t gLastOutputSize;
uint32_t gLastDecoded, gLastDecodeSize;

bool IsVtl1(const uint8_t* p, uint64_t size) { return size >= 4 && std::memcmp(p, kMagic, 4) == 0; }

// Whether a stream of streamLength bytes can yield decodedSize bytes: each
// group of 17 bytes (a flag and 8 references) yields at most 8 x 18, and a
// cut group less. A header asking for more is corrupt, and its block is never
// allocated.
bool DecodedSizeFits(uint32_t decodedSize, uint32_t streamLength) {
  const uint64_t groups = (static_cast<uint64_t>(streamLength) + 16) / 17;
  return decodedSize <= groups * 8 * kMaxMatch;
}

// Reads a whole file into a new block; null when it cannot be read whole or is
// too large for a u32 size.
uint8_t* ReadWholeFile(const char* path, uint32_t* size) {
  PlatFile* f = PlatFileOpenRead(path);
  if (!f) return nullptr;
  const int64_t length = PlatFileSize(f);
  uint8_t* block = nullptr;
  if (length >= 0 && length <= kMaxSource) {
    block = static_cast<uint8_t*>(PlatAlloc(static_cast<size_t>(length), false));
    if (block && PlatFileRead(f, block, static_cast<size_t>(length)) != static_cast<size_t>(length)) {
      PlatFree(block);
      block = nullptr;
    }
  }
  PlatFileClose(f);
  if (block) *size = static_cast<uint32_t>(length);
  return block;
}

std::string gLastError;
PlatLoadFault gLastFault = PLAT_LOAD_UNUSABLE;

bool Refuse(PlatLoadFault fault, std::string why) {
  gLastFault = fault;
  gLastError = std::move(why);
  return false;
}

// Reads the stream of a VTL1 file and allocates the zeroed output block of the
// header's decoded size. False (nothing held, the reason kept) on any failure.
bool LzssReadFile(const char* path, uint8_t** stream, uint32_t* streamLength, uint8_t** out, uint32_t* outSize) {
  *stream = nullptr;
  *out = nullptr;
  gLastError.clear();
  PlatFile* f = PlatFileOpenRead(path);
  if (!f) return Refuse(PLAT_LOAD_UNUSABLE, "");
  const int64_t length = PlatFileSize(f);
  uint8_t header[LZSS_HEADER_SIZE];
  bool ok = length >= LZSS_HEADER_SIZE || Refuse(PLAT_LOAD_TRUNCATED, "it is shorter than a VTL1 header");
  ok = ok && (length - LZSS_HEADER_SIZE <= kMaxSource || Refuse(PLAT_LOAD_MALFORMED, "it is too large"));
  ok = ok && ((PlatFileRead(f, header, sizeof header) == sizeof header && IsVtl1(header, sizeof header)) ||
              Refuse(PLAT_LOAD_MALFORMED, "it is not VTL1-compressed"));
  if (ok) {
    *streamLength = static_cast<uint32_t>(length - LZSS_HEADER_SIZE);
    *stream = static_cast<uint8_t*>(PlatAlloc(*streamLength, false));
    ok = (*stream && PlatFileRead(f, *stream, *streamLength) == *streamLength) ||
         Refuse(PLAT_LOAD_UNUSABLE, "it cannot be read whole");
  }
  PlatFileClose(f);
  if (ok) {
    *outSize = PlatGetLe32(header + 4);
    ok = DecodedSizeFits(*outSize, *streamLength) ||
         Refuse(PLAT_LOAD_MALFORMED, "its VTL1 header names " + std::to_string(*outSize) +
                                         " bytes, more than its stream of " + std::to_string(*streamLength) +
                                         " can yield");
  }
  if (ok) {
    *out = static_cast<uint8_t*>(PlatAlloc(*outSize, true));
    ok = *out != nullptr || Refuse(PLAT_LOAD_UNUSABLE, "no memory for its " + std::to_string(*outSize) + " bytes");
  }
  if (!ok) {
    PlatFree(*stream);
    *stream = nullptr;
  }
  return ok;
}

void LzssInitTree() {
  for (int i = kRingSize + 1; i <= kRingSize + 256; ++i) gRight[i] = kNil;
  for (int i = 0; i < kRingSize; ++i) gParent[i] = kNil;
}

// Hangs position r into its tree and leaves the longest match met on the way
// (the first of equally long ones) in gMatchPosition and gMatchLength. A node
// that matches all kMaxMatch bytes is replaced by r.
void LzssInsertNode(int r) {
  const uint8_t* key = &gRing[r];
  int cmp = 1;
  int p = kRingSize + 1 + key[0];
  gRight[r] = gLeft[r] = kNil;
  gMatchLength = 0;
  for (;;) {
    int* child = cmp >= 0 ? &gRight[p] : &gLeft[p];
    if (*child == kNil) {
      *child = r;
      gParent[r] = p;
      return;
    }
    p = *child;
    int i = 1;
    for (; i < kMaxMatch; ++i) {
      cmp = key[i] - gRing[p + i];
      if (cmp != 0) break;
    }
    if (i > gMatchLength) {
      gMatchPosition = p;
      gMatchLength = i;
      if (i >= kMaxMatch) break;
    }
  }
  gParent[r] = gParent[p];
  gLeft[r] = gLeft[p];
  gRight[r] = gRight[p];
  gParent[gLeft[p]] = r;
  gParent[gRight[p]] = r;
  if (gRight[gParent[p]] == p)
    gRight[gParent[p]] = r;
  else
    gLeft[gParent[p]] = r;
  gParent[p] = kNil;
}

void LzssDeleteNode(int p) {
  if (gParent[p] == kNil) return;
  int q;
  if (gRight[p] == kNil) {
    q = gLeft[p];
  } else if (gLeft[p] == kNil) {
    q = gRight[p];
  } else {
    q = gLeft[p];
    if (gRight[q] != kNil) {
      do q = gRight[q];
      while (gRight[q] != kNil);
      gRight[gParent[q]] = gLeft[q];
      gParent[gLeft[q]] = gParent[q];
      gLeft[q] = gLeft[p];
      gParent[gLeft[p]] = q;
    }
    gRight[q] = gRight[p];
    gParent[gRight[p]] = q;
  }
  gParent[q] = gParent[p];
  if (gRight[gParent[p]] == p)
    gRight[gParent[p]] = q;
  else
    gLeft[gParent[p]] = q;
  gParent[p] = kNil;
}

int NextInputByte() { return gInputPosition < gInputLength ? gInput[gInputPosition++] : -1; }

// Appends one group (flag byte and items); false when the output limit is hit.
bool PutGroup(const uint8_t* group, int length) {
  if (gOutputLimit - gOutputCount < static_cast<uint32_t>(length)) return false;
  std::memcpy(gOutput + gOutputCount, group, length);
  gOutputCount += length;
  return true;
}

// Codes gInput after the header already in gOutput; false when the stream
// would pass gOutputLimit.
bool LzssEncode() {
  LzssInitTree();
  std::memset(gRing, ' ', kRingStart);
  // Zero what is not preset, so that stale bytes from an earlier run cannot
  // sway the match choices: the same input always gives the same stream.
  std::memset(gRing + kRingStart, 0, sizeof gRing - kRingStart);
  uint8_t group[1 + 2 * 8];
  group[0] = 0;
  int groupLength = 1;
  uint8_t mask = 1;
  int s = 0, r = kRingStart, len = 0, c;
  while (len < kMaxMatch && (c = NextInputByte()) >= 0) gRing[r + len++] = static_cast<uint8_t>(c);
  for (int i = 1; i <= kMaxMatch; ++i) LzssInsertNode(r - i);
  LzssInsertNode(r);
  do {
    if (gMatchLength > len) gMatchLength = len;
    if (gMatchLength < kMinMatch) {
      gMatchLength = 1;
      group[0] |= mask;
      group[groupLength++] = gRing[r];
    } else {
      group[groupLength++] = static_cast<uint8_t>(gMatchPosition);
      group[groupLength++] = static_cast<uint8_t>(((gMatchPosition >> 4) & 0xF0) | (gMatchLength - kMinMatch));
    }
    mask = static_cast<uint8_t>(mask << 1);
    if (mask == 0) {
      if (!PutGroup(group, groupLength)) return false;
      group[0] = 0;
      groupLength = 1;
      mask = 1;
    }
    const int coded = gMatchLength;
    int i = 0;
    for (; i < coded && (c = NextInputByte()) >= 0; ++i) {
      LzssDeleteNode(s);
      gRing[s] = static_cast<uint8_t>(c);
      if (s < kMaxMatch - 1) gRing[s + kRingSize] = static_cast<uint8_t>(c);
      s = (s + 1) & (kRingSize - 1);
      r = (r + 1) & (kRingSize - 1);
      LzssInsertNode(r);
    }
    for (; i < coded; ++i) {
      LzssDeleteNode(s);
      s = (s + 1) & (kRingSize - 1);
      r = (r + 1) & (kRingSize - 1);
      if (--len > 0) LzssInsertNode(r);
    }
  } while (len > 0);
  return groupLength == 1 || PutGroup(group, groupLength);
}

// Reads the file to compress; null when it cannot be read, is empty or is
// already VTL1.
uint8_t* LzssReadSource(const char* path, uint32_t* size) {
  uint8_t* source = ReadWholeFile(path, size);
  if (source && (*size == 0 || IsVtl1(source, *size))) {
    PlatFree(source);
    return nullptr;
  }
  return source;
}

}  // namespace

namespace {

// The byte the ring holds at position q before anything is written there.
uint8_t Preset(unsigned q) { return q < kRingStart ? ' ' : 0; }

// Copies a reference of n bytes whose source lies d bytes (1 to 4096) behind
// the output position done. Every ring byte that was written is also an
// output byte, so the source is read from the output, in 8-byte words when
// the distance allows it and as a fill at distance 1; only the first 4096
// output bytes can reach the preset ring (from ring position p on).
void CopyReference(uint8_t* out, uint32_t done, uint32_t d, uint32_t n, unsigned p) {
  uint8_t* to = out + done;
  if (d > done) {
    for (uint32_t k = 0; k < n; ++k) to[k] = done + k >= d ? out[done + k - d] : Preset((p + k) & (kRingSize - 1));
    return;
  }
  const uint8_t* from = to - d;
  if (d >= 8 && n >= 8) {
    // A word read at distance 8 or more never reaches bytes this copy writes
    // later; the last word may overlap the one before and writes the same bytes.
    uint32_t k = 0;
    for (; k + 8 <= n; k += 8) std::memcpy(to + k, from + k, 8);
    if (k < n) std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (d == 1) {
    std::memset(to, *from, n);
  } else {
    for (uint32_t k = 0; k < n; ++k) to[k] = from[k];
  }
}

// The distance from the write position of output byte done back to ring position p.
uint32_t Distance(uint32_t done, unsigned p) {
  const unsigned r = (kRingStart + done) & (kRingSize - 1);
  return ((r - p - 1) & (kRingSize - 1)) + 1;
}

// Decodes the stream into out; the bytes written.
uint32_t DecodeStream(uint8_t* out, uint32_t outSize, const uint8_t* stream, uint32_t streamLength) {
  constexpr uint32_t kGroupBytes = 16, kGroupOutput = 8 * kMaxMatch;
  uint32_t in = 0, done = 0;
  while (in < streamLength) {
    unsigned flags = stream[in++];
    if (streamLength - in >= kGroupBytes && outSize - done >= kGroupOutput) {
      // The whole group is in the stream and its output fits: no checks.
      for (int item = 0; item < 8; ++item, flags >>= 1) {
        if (flags & 1) {
          out[done++] = stream[in++];
          continue;
        }
        const uint8_t b0 = stream[in], b1 = stream[in + 1];
        in += 2;
        const unsigned p = b0 | ((b1 & 0xF0u) << 4);
        const uint32_t n = (b1 & 0x0Fu) + kMinMatch;
        CopyReference(out, done, Distance(done, p), n, p);
        done += n;
      }
      continue;
    }
    for (int item = 0; item < 8; ++item, flags >>= 1) {
      if (in >= streamLength) return done;
      const uint8_t c = stream[in++];
      if (flags & 1) {
        if (done >= outSize) return done;
        out[done++] = c;
        continue;
      }
      if (in >= streamLength) return done;
      const uint8_t b1 = stream[in++];
      const unsigned p = c | ((b1 & 0xF0u) << 4);
      uint32_t n = (b1 & 0x0Fu) + kMinMatch;
      if (n > outSize - done) n = outSize - done;
      CopyReference(out, done, Distance(done, p), n, p);
      done += n;
      if (done >= outSize) return done;
    }
  }
  return done;
}

}  // namespace

int LzssDecode(uint8_t* out, uint32_t outSize, const uint8_t* stream, uint32_t streamLength) {
  gLastDecoded = DecodeStream(out, outSize, stream, streamLength);
  gLastDecodeSize = outSize;
  return 1;
}

uint8_t* LzssLoadFile(const char* path, uint32_t* size) {
  uint8_t *stream, *out;
  uint32_t streamLength, outSize;
  if (!LzssReadFile(path, &stream, &streamLength, &out, &outSize)) return nullptr;
  LzssDecode(out, outSize, stream, streamLength);
  PlatFree(stream);
  if (size) *size = outSize;
  return out;
}

uint8_t* LzssDecodeBuffer(uint8_t* block, uint32_t blockSize, uint32_t* size) {
  if (!block || blockSize < LZSS_HEADER_SIZE || !IsVtl1(block, blockSize)) return nullptr;
  const uint32_t outSize = PlatGetLe32(block + 4);
  if (!DecodedSizeFits(outSize, blockSize - LZSS_HEADER_SIZE)) return nullptr;
  uint8_t* out = static_cast<uint8_t*>(PlatAlloc(outSize, true));
  if (!out) return nullptr;
  LzssDecode(out, outSize, block + LZSS_HEADER_SIZE, blockSize - LZSS_HEADER_SIZE);
  PlatFree(block);
  if (size) *size = outSize;
  return out;
}

uint8_t* LzssCompressToMemory(const char* path) {
  uint32_t size;
  uint8_t* source = LzssReadSource(path, &size);
  if (!source) return nullptr;
  uint8_t* out = static_cast<uint8_t*>(PlatAlloc(size + LZSS_HEADER_SIZE, false));
  bool ok = out != nullptr;
  if (ok) {
    std::memcpy(out, kMagic, 4);
    PlatPutLe32(out + 4, size);
    gInput = source;
    gInputLength = size;
    gInputPosition = 0;
    gOutput = out;
    gOutputCount = LZSS_HEADER_SIZE;
    gOutputLimit = size + LZSS_HEADER_SIZE;
    ok = LzssEncode();
    gInput = gOutput = nullptr;
  }
  PlatFree(source);
  if (!ok) {
    PlatFree(out);
    return nullptr;
  }
  gLastOutputSize = gOutputCount;
  return out;
}

uint32_t LzssGetLastOutputSize() { return gLastOutputSize; }

bool LzssLastDecodeCutShort(std::string* why) {
  if (gLastDecoded >= gLastDecodeSize) return false;
  *why = "truncated: its compressed stream gives " + std::to_string(gLastDecoded) + " of its " +
         std::to_string(gLastDecodeSize) + " bytes";
  return true;
}

const char* LzssGetLastError(PlatLoadFault* fault) {
  if (fault) *fault = gLastFault;
  return gLastError.c_str();
}

int LzssCompressFile(const char* source, const char* dest) {
  uint8_t* block = LzssCompressToMemory(source);
  if (!block) return 0;
  PlatFile* f = PlatFileCreate(dest);
  bool ok = f && PlatFileWrite(f, block, gLastOutputSize) == gLastOutputSize;
  if (f && !PlatFileClose(f)) ok = false;
  PlatFree(block);
  return ok ? 1 : 0;
}
