/*
 * Loads, saves and draws 8-bit palette images, whose Palette holds RGBX bytes and whose Colour
 * holds the matching 16-bit screen colours, kept in step by the palette converters. BMP files
 * become an image whose pixels are a block of their own; CGR blocks, decoded by LZSS from a file
 * or read from an archive, become one block with the pixels right behind the record, which is how
 * GfxFreeImage tells the two apart. Refused input is reported through PlatLoadFailed with a
 * reason; running out of memory gives null with nothing said. The draw functions pick a blitter by
 * mode and pass Width as the source pitch.
 */
#include "media/image.h"

#include <cstring>
#include <string>
#include <vector>

#include "media/blend.h"
#include "media/blit.h"
#include "media/colour.h"
#include "media/display.h"
#include "media/lzss.h"
#include "media/pak.h"
#include "platform/bytes.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// The CGR header: Palette, Colour, Width, Height and a 4-byte pointer slot.
constexpr size_t kCgrPalette = 0, kCgrColour = 1024, kCgrWidth = 1536, kCgrHeight = 1540, kCgrSlot = 1544;
// Width and height are signed little-endian 32-bit values; the pixels follow the header, Width x
// Height bytes, one byte a pixel.
constexpr size_t kCgrHeader = 1548;

// BMP: the 14-byte file header, then the information header.
constexpr size_t kBmpFileHeader = 14, kBmpInfoHeader = 40;

// The little-endian 32-bit value reinterpreted as signed, so a size field with its top bit set
// reads as negative.
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(PlatGetLe32(p)); }

// The pixels of a loaded image share its block, right behind the record.
uint8_t* InlinePixels(GfxImage* image) { return reinterpret_cast<uint8_t*>(image + 1); }

// One component scaled: (c x f) >> 10 as an unsigned 16-bit value, capped at 31.
int Scale(int c, int factor) {
  // The 64-bit product shifted is cast to 16 bits unsigned, so a negative product wraps to a large
  // value and caps at 31; for example c = 255, factor = 128 gives 32640 >> 10 = 31, and c = 200,
  // factor = 128 gives 25.
  const auto v = static_cast<uint16_t>((static_cast<int64_t>(c) * factor) >> 10);
  return v > 31 ? 31 : v;
}

}  // namespace

int GfxConvertPaletteRgb(uint16_t* out, const uint8_t* rgbx, int count) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = rgbx + 4 * i;
    const uint16_t c = GfxPack5(e[0] >> 3, e[1] >> 3, e[2] >> 3);
    // Only entry 0 may convert to 0; any other entry that packs to 0 becomes 1.
    out[i] = c || i == 0 ? c : 1;
  }
  return 1;
}

int GfxConvertPaletteBgr(uint16_t* out, const uint8_t* bgrx, int count) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = bgrx + 4 * i;
    const uint16_t c = GfxPack5(e[2] >> 3, e[1] >> 3, e[0] >> 3);
    // Unlike the RGB converter, entry 0 is not exempt here: every 0 becomes 1.
    out[i] = c ? c : 1;
  }
  return 1;
}

int GfxConvertPaletteRgbScaled(uint16_t* out, const uint8_t* rgbx, int count, int red, int green, int blue) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = rgbx + 4 * i;
    const uint16_t c = GfxPack5(Scale(e[0], red), Scale(e[1], green), Scale(e[2], blue));
    out[i] = c ? c : 1;
  }
  return 1;
}

int GfxConvertPaletteBgrScaled(uint16_t* out, const uint8_t* bgrx, int count, int red, int green, int blue) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = bgrx + 4 * i;
    const uint16_t c = GfxPack5(Scale(e[2], red), Scale(e[1], green), Scale(e[0], blue));
    out[i] = c ? c : 1;
  }
  return 1;
}

GfxImage* GfxCreateImage(int width, int height, const uint8_t* rgbxPalette) {
  if (width < 0 || height < 0) return nullptr;
  // The record and its pixels are two allocations, so GfxFreeImage frees Pixels separately.
  auto* image = static_cast<GfxImage*>(PlatAlloc(sizeof(GfxImage), true));
  if (!image) return nullptr;
  image->Pixels = static_cast<uint8_t*>(PlatAlloc(static_cast<size_t>(width) * static_cast<size_t>(height), true));
  if (!image->Pixels) {
    PlatFree(image);
    return nullptr;
  }
  image->Width = width;
  image->Height = height;
  // Only Colour is filled from the palette given, not Palette; without one, both keep what the
  // allocation left.
  if (rgbxPalette) {
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = rgbxPalette + 4 * i;
      const uint16_t c = GfxPack5(e[0] >> 3, e[1] >> 3, e[2] >> 3);
      image->Colour[i] = c ? c : 1;
    }
    // Entry 0 is forced to 0 whatever its colour.
    image->Colour[0] = 0;
  }
  return image;
}

int GfxFreeImage(GfxImage* image) {
  if (!image) return 0;
  // Pixels that sit right behind the record share its block and are freed with it.
  if (image->Pixels != InlinePixels(image)) PlatFree(image->Pixels);
  PlatFree(image);
  return 1;
}

namespace {

// The image of an 8-bit BMP file, or null with how and why it was refused
// (nothing in why when the file cannot be read at all). *refused stays false
// when the file was fine but memory ran out.
GfxImage* ReadBmp(const char* path, PlatLoadFault* fault, std::string* why, bool* refused) {
  std::vector<uint8_t> file;
  *fault = PLAT_LOAD_UNUSABLE;
  why->clear();
  *refused = true;
  if (!path || !PlatFileReadAll(path, &file)) return nullptr;
  const auto refuse = [&](PlatLoadFault f, const std::string& reason) {
    *fault = f;
    *why = reason;
    return nullptr;
  };
  const size_t size = file.size();
  if (size < kBmpFileHeader + kBmpInfoHeader)
    return refuse(PLAT_LOAD_TRUNCATED, "it holds " + std::to_string(size) + " bytes, less than the " +
                                           std::to_string(kBmpFileHeader + kBmpInfoHeader) + " of its headers");
  const uint8_t* b = file.data();
  // Standard BMP offsets: pixel data at 10, information header size at 14, width and height at 18
  // and 22, bits a pixel at 28, compression at 30.
  const uint32_t pixelOffset = PlatGetLe32(b + 10), infoSize = PlatGetLe32(b + 14);
  const int32_t width = S32(b + 18), height = S32(b + 22);
  const int bits = PlatGetLe16(b + 28);
  const uint32_t compression = PlatGetLe32(b + 30);
  const std::string dims = std::to_string(width) + " x " + std::to_string(height);
  // Only uncompressed, bottom-up 8-bit pictures are read; a top-down file has
  // a negative height.
  if (bits != 8 || compression != 0)
    return refuse(PLAT_LOAD_MALFORMED, "it has " + std::to_string(bits) + " bits a pixel and compression " +
                                           std::to_string(compression) +
                                           ", where an uncompressed 8-bit picture is read");
  if (width <= 0 || height <= 0)
    return refuse(PLAT_LOAD_MALFORMED, "its size of " + dims + " pixels is not a bottom-up picture's");
  // The palette fills the bytes from the end of the information header up to
  // the pixels: 256 entries at most.
  const uint64_t paletteAt = kBmpFileHeader + static_cast<uint64_t>(infoSize);
  // The palette starts right after the information header, whatever size it declares, and must end
  // at or before the pixels.
  if (infoSize < kBmpInfoHeader || pixelOffset < paletteAt)
    return refuse(PLAT_LOAD_MALFORMED, "its pixels at byte " + std::to_string(pixelOffset) +
                                           " lie inside its headers of " + std::to_string(paletteAt) + " bytes");
  if (pixelOffset > size)
    return refuse(PLAT_LOAD_TRUNCATED, "its pixels at byte " + std::to_string(pixelOffset) + " lie past its " +
                                           std::to_string(size) + " bytes");
  // For a 40-byte information header and pixels at 1078, the palette starts at 54 and holds (1078
  // - 54) / 4 = 256 entries.
  const uint64_t entries = (pixelOffset - paletteAt) / 4;
  if (entries > 256)
    return refuse(PLAT_LOAD_MALFORMED, "its palette of " + std::to_string(entries) + " colours is more than 256");
  // Rows are padded to 4 bytes; the last row's padding may be missing.
  const uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
  // For 301 x 2 pixels the file must hold 304 + 301 = 605 bytes from the pixel offset, as the last
  // row's padding is not required.
  const uint64_t rows = stride * static_cast<uint64_t>(height - 1) + static_cast<uint64_t>(width);
  // The subtraction cannot wrap, since the pixel offset was checked against the size above.
  if (size - pixelOffset < rows)
    return refuse(PLAT_LOAD_TRUNCATED, "it holds " + std::to_string(size - pixelOffset) + " of the " +
                                           std::to_string(rows) + " bytes of its " + dims + " pixels");
  GfxImage* image = GfxCreateImage(width, height, nullptr);
  // Out of memory clears refused, so callers tell it apart from a bad file.
  if (!image) return *refused = false, nullptr;
  for (int32_t row = 0; row < height; ++row)
    std::memcpy(image->Pixels + static_cast<size_t>(height - 1 - row) * width, b + pixelOffset + row * stride, width);
  for (uint64_t i = 0; i < entries; ++i) {
    const uint8_t* e = b + paletteAt + 4 * i;
    // BMP entries are stored BGRX; they are turned into RGBX with the fourth byte 0.
    image->Palette[i][0] = e[2];
    image->Palette[i][1] = e[1];
    image->Palette[i][2] = e[0];
    image->Palette[i][3] = 0;
  }
  // All 256 entries are converted, including any past the file's palette, which keep what the
  // allocation left.
  GfxConvertPaletteRgb(image->Colour, &image->Palette[0][0], 256);
  return image;
}

}  // namespace

GfxImage* GfxLoadBmpImage(const char* path, bool archiveFollows) {
  PlatLoadFault fault;
  std::string why;
  bool refused;
  GfxImage* image = ReadBmp(path, &fault, &why, &refused);
  // Only a refused or unreadable file is reported; running out of memory, or a null path, is not.
  if (!image && path && refused)
    PlatLoadFailed(path, nullptr, fault, why.empty() ? nullptr : why.c_str(), archiveFollows);
  return image;
}

GfxImage* GfxReadBmpImage(const char* path, std::string* why) {
  PlatLoadFault fault;
  std::string reason;
  bool refused;
  GfxImage* image = ReadBmp(path, &fault, &reason, &refused);
  if (!image && why)
    *why = !refused ? "there is no memory for its pixels" : reason.empty() ? "it cannot be read" : reason;
  return image;
}

namespace {

// Whether a decoded CGR block holds its header and the pixels it names; the
// reason when it does not.
bool CgrFits(const uint8_t* b, size_t size, std::string* why) {
  if (size < kCgrHeader) {
    *why = "it holds " + std::to_string(size) + " bytes, less than a picture's header of " + std::to_string(kCgrHeader);
    return false;
  }
  const int32_t width = S32(b + kCgrWidth), height = S32(b + kCgrHeight);
  const std::string dims = std::to_string(width) + " x " + std::to_string(height);
  if (width < 0 || height < 0) {
    *why = "its size of " + dims + " pixels is negative";
    return false;
  }
  // The product is taken in 64 bits so large sizes cannot wrap, and the subtraction is safe after
  // the header check.
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > size - kCgrHeader) {
    *why = "its " + dims + " pixels are more than the " + std::to_string(size - kCgrHeader) + " bytes it holds";
    return false;
  }
  return true;
}

// The picture of a decoded CGR block; null, with the reason in why when the
// block does not hold it.
GfxImage* LoadBlock(const uint8_t* b, size_t size, std::string* why) {
  if (!b || !CgrFits(b, size, why)) return nullptr;
  const int32_t width = S32(b + kCgrWidth), height = S32(b + kCgrHeight);
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // Record and pixels in one block, so InlinePixels finds them and GfxFreeImage frees one block.
  auto* image = static_cast<GfxImage*>(PlatAlloc(sizeof(GfxImage) + pixels, false));
  // Out of memory returns null with why left empty, which the callers take as nothing to report.
  if (!image) return nullptr;
  // Only the RGBX palette is taken from the block; its stored Colour table is skipped.
  std::memcpy(image->Palette, b + kCgrPalette, sizeof image->Palette);
  // The stored colours are for another display; they are made again.
  GfxConvertPaletteRgb(image->Colour, &image->Palette[0][0], 256);
  image->Width = width;
  image->Height = height;
  image->Pixels = InlinePixels(image);
  std::memcpy(image->Pixels, b + kCgrHeader, pixels);
  return image;
}

}  // namespace

GfxImage* CgrLoadFromMemory(const void* bytes, size_t size) {
  std::string why;
  // The reason for a refused block is dropped: callers get only null.
  return LoadBlock(static_cast<const uint8_t*>(bytes), size, &why);
}

// The game's pictures are looked up loose first, then in their archive: a
// broken loose one is said before the archive is tried.
GfxImage* CgrLoadFile(const char* path) {
  uint32_t size = 0;
  uint8_t* block = LzssLoadFile(path, &size);
  if (!block) {
    PlatLoadFault fault;
    const char* why = LzssGetLastError(&fault);
    // Passes true as the archive-follows flag, so the message allows for the picture being looked
    // up in its archive next.
    if (path) PlatLoadFailed(path, nullptr, fault, why, true);
    return nullptr;
  }
  std::string cut;
  const bool cutShort = LzssLastDecodeCutShort(&cut);
  std::string why;
  GfxImage* image = LoadBlock(block, size, &why);
  // The image holds its own copy of the pixels, so the decoded block is freed whether or not it
  // loaded.
  PlatFree(block);
  // An empty reason means memory ran out, which is not reported.
  if (!image && !why.empty()) PlatLoadFailed(path, nullptr, PLAT_LOAD_MALFORMED, why.c_str(), true);
  // A stream cut short leaves the rest of the picture blank, and the picture is used.
  if (image && cutShort) PlatDataDamaged(path, nullptr, (cut + "; the rest of the picture is blank").c_str());
  return image;
}

GfxImage* CgrLoadFromPak(const char* archivePath, const char* memberName) {
  std::string cutShort;
  uint8_t* block = PakReadFile(archivePath, memberName, &cutShort);
  // A null block returns without any report from this function.
  if (!block) return nullptr;
  std::string why;
  GfxImage* image = LoadBlock(block, PakGetLastSize(), &why);
  PlatFree(block);
  if (image)
    PakSayIfCutShort(archivePath, memberName, cutShort);
  else if (!why.empty())
    PlatLoadFailed(archivePath, memberName, PLAT_LOAD_MALFORMED, why.c_str());
  return image;
}

int CgrSaveFile(const char* path, const GfxImage* image) {
  if (!path || !image || !image->Pixels || image->Width < 0 || image->Height < 0) return 0;
  // Zeroed, so any header bytes not written below go out as 0.
  uint8_t header[kCgrHeader] = {};
  std::memcpy(header + kCgrPalette, image->Palette, sizeof image->Palette);
  for (int i = 0; i < 256; ++i) {
    // Each 16-bit colour is stored low byte first.
    header[kCgrColour + 2 * i] = static_cast<uint8_t>(image->Colour[i]);
    header[kCgrColour + 2 * i + 1] = static_cast<uint8_t>(image->Colour[i] >> 8);
  }
  PlatPutLe32(header + kCgrWidth, static_cast<uint32_t>(image->Width));
  PlatPutLe32(header + kCgrHeight, static_cast<uint32_t>(image->Height));
  PlatPutLe32(header + kCgrSlot, 0);  // no pointer is stored in the file
  PlatFile* f = PlatFileCreate(path);
  if (!f) return 0;
  const size_t pixels = static_cast<size_t>(image->Width) * static_cast<size_t>(image->Height);
  bool ok = PlatFileWrite(f, header, sizeof header) == sizeof header;
  ok = ok && PlatFileWrite(f, image->Pixels, pixels) == pixels;
  // The file is closed even after a failed write, and a failed close also fails the save.
  ok = PlatFileClose(f) && ok;
  return ok ? 1 : 0;
}

int GfxDrawImage(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const GfxImage* image, int sx, int sy, int w,
                 int h, int transparent) {
  return GfxDrawImageMode(dst, dstPitch, dstHeight, x, y, image, sx, sy, w, h, transparent, 0);
}

int GfxDrawImageMode(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const GfxImage* image, int sx, int sy,
                     int w, int h, int transparent, int mode) {
  if (!image) return 0;
  const uint8_t* src = image->Pixels;
  // The image's width serves as the source pitch: rows are packed with no padding.
  const int pitch = image->Width, height = image->Height;
  const uint16_t* colours = image->Colour;
  switch (mode) {
    // Modes 0 and 4 honour transparent; the blending modes take no transparency flag.
    case 0: return GfxBlit8(dst, dstPitch, dstHeight, x, y, src, pitch, height, sx, sy, w, h, colours, transparent);
    case 1: return GfxHalfBlit8(dst, dstPitch, dstHeight, x, y, src, pitch, height, sx, sy, w, h, colours);
    case 2: return GfxAddBlit8(dst, dstPitch, dstHeight, x, y, src, pitch, height, sx, sy, w, h, colours);
    case 3: return GfxSubBlit8(dst, dstPitch, dstHeight, x, y, src, pitch, height, sx, sy, w, h, colours);
    case 4:
      return GfxBlit8Mirror(dst, dstPitch, dstHeight, x, y, src, pitch, height, sx, sy, w, h, colours, transparent);
    case 128: return GfxHalfBlit8Alt(dst, dstPitch, dstHeight, x, y, src, pitch, height, sx, sy, w, h, colours);
    case 129: return GfxAddBlit8Alt(dst, dstPitch, dstHeight, x, y, src, pitch, height, sx, sy, w, h, colours);
    // An unknown mode draws nothing yet reports 1.
    default: return 1;
  }
}

int GfxDrawImageToSurface(PlatSurface* surface, int x, int y, const GfxImage* image, int sx, int sy, int w, int h,
                          int transparent) {
  // A null surface means the back surface.
  PlatSurface* target = surface ? surface : gBackSurface;
  PlatLock lock;
  if (!target || !PlatSurfaceLock(target, &lock)) return 0;
  // The lock's pitch is in bytes and the pixels are 16-bit, so it is halved; the draw's own result
  // is ignored and 1 is returned once the surface was locked.
  GfxDrawImage(lock.pixels, lock.pitchBytes / 2, lock.height, x, y, image, sx, sy, w, h, transparent);
  PlatSurfaceUnlock(target);
  return 1;
}

int GfxCopyImageRect(GfxImage* dst, int x, int y, const GfxImage* src, int sx, int sy, int w, int h, int transparent) {
  if (!dst || !src) return 0;
  // Copies 8-bit indices straight across, with no palette conversion, using each image's width as
  // its pitch.
  return GfxBlit8To8(dst->Pixels, dst->Width, dst->Height, x, y, src->Pixels, src->Width, src->Height, sx, sy, w, h,
                     transparent);
}
