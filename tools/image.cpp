// Pictures: CGR to and from 8-bit BMP, and the CGR pictures of the sample tree.
#include "tools/image.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "media/lzss.h"
#include "platform/files.h"
#include "platform/system.h"
#include "tools/tool.h"

namespace {

// A CGR file, loose (VTL1) or raw as an archive member holds it.
GfxImage* ReadCgr(const char* path) {
  // Reads the whole file first only to check the first four bytes. Anything that does not start
  // with VTL1, including a file shorter than four bytes, goes to the in-memory raw loader. A VTL1
  // file is loaded again from its path by CgrLoadFile.
  std::vector<uint8_t> bytes;
  if (!PlatFileReadAll(path, &bytes)) return nullptr;
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "VTL1", 4) != 0)
    return CgrLoadFromMemory(bytes.data(), bytes.size());
  return CgrLoadFile(path);
}

// A VTL1 block of literals only: for bytes the coder cannot shrink, since a
// loose CGR must be VTL1 all the same.
std::vector<uint8_t> StoredVtl1(const std::vector<uint8_t>& bytes) {
  // The header is VTL1 followed by the unpacked length as four little-endian bytes, so 20 bytes
  // give 14 00 00 00.
  std::vector<uint8_t> out = {'V', 'T', 'L', '1'};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bytes.size() >> (8 * i)));
  // Each run of up to eight input bytes gets its own flag byte, and the last run may be shorter.
  // For 20 bytes the runs are 8, 8 and 4, making 4 + 4 + 3 + 20 = 31 output bytes.
  for (size_t at = 0; at < bytes.size(); at += 8) {
    out.push_back(0xFF);  // eight literals
    out.insert(out.end(), bytes.begin() + at, bytes.begin() + std::min(at + 8, bytes.size()));
  }
  return out;
}

bool WriteBmp(const char* path, const GfxImage* image) {
  // Palette[0][0] is passed as the start of the RGBx entries. With the default of 256 colours,
  // ToolBmp8Bytes reads four bytes for each of 256 entries from there.
  return ToolWriteBytes(path, ToolBmp8Bytes(image->Width, image->Height, image->Pixels, &image->Palette[0][0]));
}

int CgrToBmp(int argc, char** argv) {
  // argv[0] is the CGR to read and argv[1] the BMP to write; any other count gives the usage line.
  if (argc != 2) return ToolFail("usage: cgr2bmp <picture.cgr> <picture.bmp>");
  GfxImage* image = ReadCgr(argv[0]);
  if (!image) return ToolFail(std::string("cannot read the CGR picture ") + argv[0]);
  const bool ok = WriteBmp(argv[1], image);
  // The image is freed before the write result is reported, so it is released on both outcomes.
  GfxFreeImage(image);
  return ok ? 0 : ToolFail(std::string("cannot write ") + argv[1]);
}

// Why a BMP file is refused: its depth and compression when they are not the
// ones read, why it is no BMP, or else the reader's reason.
std::string DescribeBmp(const char* path, const std::string& readerWhy) {
  std::vector<uint8_t> b;
  if (!PlatFileReadAll(path, &b)) return "it cannot be read";
  if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') return "it is not a BMP file (no \"BM\" at the start)";
  if (b.size() < 34) return "it is shorter than a BMP header (" + std::to_string(b.size()) + " bytes)";
  // Bits per pixel is the 16-bit little-endian field at offset 28 and compression the 32-bit field
  // at 30. The 34-byte check above is the least that holds both.
  const int bits = b[28] | (b[29] << 8);
  const uint32_t compression = b[30] | (b[31] << 8) | (b[32] << 16) | (static_cast<uint32_t>(b[33]) << 24);
  // The names follow the BMP compression codes 0-5; any larger code is shown as unknown.
  static const char* const kCompression[] = {"none", "RLE8", "RLE4", "bit fields", "JPEG", "PNG"};
  const std::string method = compression < 6 ? kCompression[compression] : "unknown";
  std::string found = "it has " + std::to_string(bits) + " bits per pixel, compression " + std::to_string(compression) +
                      " (" + method + ")";
  // An uncompressed 8-bit file is the kind the reader takes, so the fault lies elsewhere and the
  // reader's own reason is passed on.
  if (bits == 8 && compression == 0) return readerWhy;
  return found + "; only uncompressed 8-bit pictures are read";
}

int BmpToCgr(int argc, char** argv) {
  // A third argument counts only when it is exactly raw; any other third word falls through to the
  // usage line.
  const bool raw = argc == 3 && std::strcmp(argv[2], "raw") == 0;
  if (argc != 2 && !raw) return ToolFail("usage: bmp2cgr <picture.bmp> <picture.cgr> [raw]");
  std::string why;
  GfxImage* image = GfxReadBmpImage(argv[0], &why);
  if (!image) return ToolFail(std::string("cannot read the BMP picture ") + argv[0] + ": " + DescribeBmp(argv[0], why));
  const bool ok = ToolWriteCgr(argv[1], image, raw);
  GfxFreeImage(image);
  return ok ? 0 : ToolFail(std::string("cannot write ") + argv[1]);
}

const ToolCommand kCgrToBmp("cgr2bmp", "<picture.cgr> <picture.bmp>   a CGR picture (loose or raw) as an 8-bit BMP",
                            CgrToBmp);
const ToolCommand kBmpToCgr("bmp2cgr", "<picture.bmp> <picture.cgr> [raw]   an 8-bit BMP as a loose (or raw) CGR",
                            BmpToCgr);

// Every 8-bit BMP under <src>/grp becomes a loose CGR of the same name in DATA/GRP.
bool BuildPictures(const std::string& src, const std::string& out) {
  const std::string dir = src + "/grp";
  DIR* d = opendir(dir.c_str());
  // A tree with no grp folder has no pictures to build, and that counts as success.
  if (!d) return true;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The .bmp test ignores case but keeps the name as listed. A name that is only ".bmp" fails
    // the length check and is skipped.
    if (lower.size() > 4 && lower.ends_with(".bmp")) names.push_back(name);
  }
  closedir(d);
  // Sorting fixes the build order, and so which bad file is reported first, whatever order readdir
  // gives.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    std::string why;
    GfxImage* image = GfxReadBmpImage(path.c_str(), &why);
    if (!image) {
      ToolFail("cannot read the BMP picture " + path + ": " + DescribeBmp(path.c_str(), why));
      // The first failure ends the step; pictures already written stay.
      return false;
    }
    // The stem drops the four-character extension and is upper-cased, so grp/title.bmp becomes
    // DATA/GRP/TITLE.CGR.
    std::string stem = name.substr(0, name.size() - 4);
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
    const bool ok = ToolWriteCgr(out + "/DATA/GRP/" + stem + ".CGR", image, false);
    GfxFreeImage(image);
    if (!ok) {
      ToolFail("cannot write " + out + "/DATA/GRP/" + stem + ".CGR");
      return false;
    }
  }
  return true;
}

const SampleStep kPictures(10, "pictures", BuildPictures);

}  // namespace

bool ToolWriteCgr(const std::string& path, const GfxImage* image, bool raw) {
  // The raw form is CgrSaveFile's output as it stands. The loose form saves that raw form to path
  // plus .raw, reads it back and compresses it.
  if (raw) return CgrSaveFile(path.c_str(), image) == 1;
  const std::string staged = path + ".raw";
  std::vector<uint8_t> bytes;
  bool ok = CgrSaveFile(staged.c_str(), image) == 1 && PlatFileReadAll(staged.c_str(), &bytes);
  if (ok) {
    // When LzssCompressToMemory returns null, the raw bytes read earlier are wrapped by
    // StoredVtl1, so the loose file is VTL1 either way.
    if (uint8_t* packed = LzssCompressToMemory(staged.c_str())) {
      // The packed length comes from LzssGetLastOutputSize, so it is taken here, before any other
      // compression call.
      ok = ToolWriteBytes(path.c_str(), std::vector<uint8_t>(packed, packed + LzssGetLastOutputSize()));
      PlatFree(packed);
    } else {
      ok = ToolWriteBytes(path.c_str(), StoredVtl1(bytes));
    }
  }
  // The staging file is deleted on both the success and the failure path.
  PlatFileDelete(staged.c_str());
  return ok;
}

std::vector<uint8_t> ToolCgrBytes(const GfxImage* image) {
  // CgrSaveFile writes only to a path, so mkstemp makes a unique file, which is closed,
  // overwritten by the save, read back and unlinked.
  char staged[] = "/tmp/oskatool-cgr-XXXXXX";
  const int fd = mkstemp(staged);
  if (fd < 0) return {};
  close(fd);
  std::vector<uint8_t> bytes;
  // A failed save or read clears any partial bytes, so the caller sees only empty as failure.
  if (CgrSaveFile(staged, image) != 1 || !PlatFileReadAll(staged, &bytes)) bytes.clear();
  unlink(staged);
  return bytes;
}
