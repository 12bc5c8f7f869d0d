#include "media/pak.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "media/lzss.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr char kMagic[4] = {'V', 'P', 'A', 'C'};
constexpr char kVtl1[4] = {'V', 'T', 'L', '1'};
constexpr const char* kTempName = "PackTemp";

// The archive last opened: its header and its directory.
uint8_t gPakHeader[PAK_HEADER_SIZE];
PakEntry* gPakDirectory;
int gPakCount;
uint32_t gPakLastSize;
// How much of its members' bytes an archive cut short holds, for the
// diagnostics.
std::string gPakCutArchive;
// Why the last read of an archive failed, and how (for the diagnostics).
const char* gPakError = "";
PlatLoadFault gPakFault = PLAT_LOAD_UNUSABLE;

bool Fail(PlatLoadFault fault, const char* why) {
  gPakFault = fault;
  gPakError = why;
  return false;
}

// Reads the header and directory of an open archive into gPakHeader and a new
// gPakDirectory block; false (nothing held) when the file is not VPAC or is
// shorter than its directory.
bool LoadDirectory(PlatFile* f) {
  gPakDirectory = nullptr;
  gPakCount = 0;
  if (PlatFileRead(f, gPakHeader, PAK_HEADER_SIZE) != PAK_HEADER_SIZE)
    return Fail(PLAT_LOAD_TRUNCATED, "shorter than the 8-byte archive header");
  if (std::memcmp(gPakHeader, kMagic, 4) != 0) return Fail(PLAT_LOAD_MALFORMED, "not a VPAC archive");
  const int count = PlatGetLe16(gPakHeader + 4);
  const size_t bytes = static_cast<size_t>(count) * sizeof(PakEntry);
  PakEntry* directory = static_cast<PakEntry*>(PlatAlloc(bytes, true));
  if (!directory) return Fail(PLAT_LOAD_UNUSABLE, "no memory for its directory");
  if (PlatFileRead(f, directory, bytes) != bytes) {
    PlatFree(directory);
    return Fail(PLAT_LOAD_TRUNCATED, "its member count runs past the end of the file");
  }
  gPakDirectory = directory;
  gPakCount = count;
  return true;
}

void FreeDirectory() {
  PlatFree(gPakDirectory);
  gPakDirectory = nullptr;
  gPakCount = 0;
}

// The index of the first entry named name (without regard to case), or -1.
int PakFindEntry(const char* name) {
  for (int i = 0; i < gPakCount; ++i) {
    char entryName[PAK_NAME_SIZE + 1];
    std::memcpy(entryName, gPakDirectory[i].Name, PAK_NAME_SIZE);
    entryName[PAK_NAME_SIZE] = '\0';  // a foreign archive may fill all 16 bytes
    if (PlatStrICmp(name, entryName) == 0) return i;
  }
  return -1;
}

// When the directory lays its members end to end from the end of the
// directory on, as archives are built, and they run past the end of the file,
// the archive was cut short: how many bytes the members fill, else 0.
uint64_t CutArchiveSpan(int64_t fileSize) {
  std::vector<const PakEntry*> entries;
  for (int i = 0; i < gPakCount; ++i) entries.push_back(&gPakDirectory[i]);
  std::sort(entries.begin(), entries.end(), [](const PakEntry* a, const PakEntry* b) { return a->Offset < b->Offset; });
  uint64_t end = PAK_HEADER_SIZE + sizeof(PakEntry) * static_cast<uint64_t>(gPakCount);
  for (const PakEntry* e : entries) {
    if (e->Offset != end) return 0;
    end += e->Size;
  }
  return end > static_cast<uint64_t>(fileSize) ? end : 0;
}

// The member's stored bytes, or null when they lie outside the archive.
// *archiveCut tells when that is so because the archive was cut short.
uint8_t* ReadMember(PlatFile* f, const PakEntry& entry, bool* archiveCut) {
  const int64_t fileSize = PlatFileSize(f);
  *archiveCut = false;
  if (fileSize < 0 || static_cast<int64_t>(entry.Offset) + entry.Size > fileSize) {
    if (const uint64_t span = fileSize < 0 ? 0 : CutArchiveSpan(fileSize)) {
      *archiveCut = true;
      gPakCutArchive =
          "it holds " + std::to_string(fileSize) + " of the " + std::to_string(span) + " bytes its members fill";
    }
    return Fail(PLAT_LOAD_TRUNCATED, "the member runs past the end of the archive"), nullptr;
  }
  if (!PlatFileSeek(f, entry.Offset)) return Fail(PLAT_LOAD_UNUSABLE, "cannot seek to the member"), nullptr;
  uint8_t* raw = static_cast<uint8_t*>(PlatAlloc(entry.Size, false));
  if (!raw) Fail(PLAT_LOAD_UNUSABLE, "no memory for the member");
  if (raw && PlatFileRead(f, raw, entry.Size) != entry.Size) {
    PlatFree(raw);
    raw = nullptr;
    Fail(PLAT_LOAD_UNUSABLE, "the member cannot be read");
  }
  return raw;
}

void PakSetEntry(std::vector<PakEntry>& directory, int index, const char* name, uint32_t offset, uint32_t size) {
  PakEntry& e = directory[index];
  std::memset(e.Name, 0, sizeof e.Name);
  std::memcpy(e.Name, name, std::strlen(name));
  e.Offset = offset;
  e.Size = size;
}

// Appends one file's member bytes (compressed when that shrinks them) to the
// staging file; false when the file cannot be read or the write fails.
bool AppendMember(PlatFile* temp, const char* name, uint32_t* size) {
  uint8_t* packed = LzssCompressToMemory(name);
  if (packed) {
    *size = LzssGetLastOutputSize();
    const bool ok = PlatFileWrite(temp, packed, *size) == *size;
    PlatFree(packed);
    return ok;
  }
  std::vector<uint8_t> raw;
  if (!PlatFileReadAll(name, &raw) || raw.size() > UINT32_MAX) return false;
  *size = static_cast<uint32_t>(raw.size());
  return raw.empty() || PlatFileWrite(temp, raw.data(), raw.size()) == raw.size();
}

// Writes header, directory and the staged members into the archive.
bool WriteArchive(const char* archivePath, const std::vector<PakEntry>& directory, int count) {
  PlatFile* temp = PlatFileOpenRead(kTempName);
  if (!temp) return false;
  PlatFile* out = PlatFileCreate(archivePath);
  bool ok = out != nullptr;
  if (ok) {
    const uint8_t header[PAK_HEADER_SIZE] = {
        'V', 'P', 'A', 'C', static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0, 0};
    const size_t bytes = directory.size() * sizeof(PakEntry);
    ok = PlatFileWrite(out, header, sizeof header) == sizeof header &&
         (bytes == 0 || PlatFileWrite(out, directory.data(), bytes) == bytes);
    uint8_t chunk[64 * 1024];
    size_t n;
    while (ok && (n = PlatFileRead(temp, chunk, sizeof chunk)) > 0) ok = PlatFileWrite(out, chunk, n) == n;
    if (!PlatFileClose(out)) ok = false;
    if (!ok) PlatFileDelete(archivePath);
  }
  PlatFileClose(temp);
  return ok;
}

}  // namespace

uint8_t* PakReadFile(const char* archivePath, const char* memberName, std::string* cutShort) {
  if (cutShort) cutShort->clear();
  if (!archivePath || !memberName) return nullptr;
  const auto failed = [&] {
    PlatLoadFailed(archivePath, memberName, gPakFault, gPakError);
    return nullptr;
  };
  // An archive that is there but broken is said once for the archive, not for
  // each member asked for. One that cannot be opened is said for each member:
  // loose files may stand for them all.
  const auto archiveFailed = [&](const char* why) {
    PlatLoadFailed(archivePath, nullptr, gPakFault, why);
    return nullptr;
  };
  PlatFile* f = PlatFileOpenRead(archivePath);
  if (!f) {
    Fail(PLAT_LOAD_UNUSABLE, "");
    return failed();
  }
  if (!LoadDirectory(f)) {
    PlatFileClose(f);
    return archiveFailed(gPakError);
  }
  const int index = PakFindEntry(memberName);
  if (index < 0) Fail(PLAT_LOAD_MISSING, "no member of that name in the archive");
  bool archiveCut = false;
  uint8_t* raw = index >= 0 ? ReadMember(f, gPakDirectory[index], &archiveCut) : nullptr;
  PlatFileClose(f);
  if (!raw) {
    FreeDirectory();
    return archiveCut ? archiveFailed(gPakCutArchive.c_str()) : failed();
  }
  const uint32_t size = gPakDirectory[index].Size;
  FreeDirectory();
  if (size < 4 || std::memcmp(raw, kVtl1, 4) != 0) {
    gPakLastSize = size;
    return raw;
  }
  // A VTL1 member; one too short for its header is corrupt.
  uint32_t decodedSize = 0;
  uint8_t* decoded = size >= LZSS_HEADER_SIZE ? LzssDecodeBuffer(raw, size, &decodedSize) : nullptr;
  if (!decoded) {
    PlatFree(raw);
    Fail(PLAT_LOAD_MALFORMED, "the member's VTL1 compression is corrupt");
    return failed();
  }
  gPakLastSize = decodedSize;
  // A stream cut short leaves the rest of the block zero; the caller, which
  // may still refuse what it holds, says so if it uses the member.
  if (cutShort) LzssLastDecodeCutShort(cutShort);
  return decoded;
}

uint32_t PakGetLastSize() { return gPakLastSize; }

void PakSayIfCutShort(const char* archivePath, const char* memberName, const std::string& cutShort) {
  if (!cutShort.empty()) PlatDataDamaged(archivePath, memberName, (cutShort + "; the rest is left blank").c_str());
}

const char* PakGetLastError() { return gPakError; }

PakEntry* PakReadDirectory(const char* archivePath, int* count) {
  PlatFile* f = archivePath ? PlatFileOpenRead(archivePath) : nullptr;
  if (!f) return Fail(PLAT_LOAD_UNUSABLE, "it cannot be opened"), nullptr;
  const bool ok = LoadDirectory(f);
  PlatFileClose(f);
  if (!ok) return nullptr;
  PakEntry* directory = gPakDirectory;
  *count = gPakCount;
  gPakDirectory = nullptr;
  gPakCount = 0;
  return directory;
}

int PakBuild(const char* archivePath, const char* const* fileNames, int count) {
  if (!archivePath || count < 0 || count > PAK_MAX_COUNT || (count > 0 && !fileNames)) return 0;
  for (int i = 0; i < count; ++i)
    if (!fileNames[i] || std::strlen(fileNames[i]) > PAK_NAME_MAX) return 0;
  std::vector<PakEntry> directory(count, PakEntry{});
  PlatFile* temp = PlatFileCreate(kTempName);
  if (!temp) return 0;
  uint64_t offset = PAK_HEADER_SIZE + sizeof(PakEntry) * static_cast<uint64_t>(count);
  bool ok = true;
  for (int i = 0; ok && i < count; ++i) {
    uint32_t size = 0;
    ok = AppendMember(temp, fileNames[i], &size) && offset + size <= UINT32_MAX;
    if (ok) PakSetEntry(directory, i, fileNames[i], static_cast<uint32_t>(offset), size);
    offset += size;
  }
  if (!PlatFileClose(temp)) ok = false;
  ok = ok && WriteArchive(archivePath, directory, count);
  PlatFileDelete(kTempName);
  return ok ? 1 : 0;
}
