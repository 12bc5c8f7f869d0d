// PAK archives ("VPAC"): a u16 count, a directory of named members, then the
// members' bytes; a member that begins with "VTL1" is returned decoded. Blocks
// come from PlatAlloc; the caller frees them with PlatFree. Not re-entrant:
// main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int PAK_HEADER_SIZE = 8;
constexpr int PAK_NAME_SIZE = 16;
constexpr int PAK_NAME_MAX = 12;  // an 8.3 name
constexpr int PAK_MAX_COUNT = 65535;

struct PakEntry {
  char Name[PAK_NAME_SIZE];  // NUL-terminated, zero behind the terminator
  uint32_t Offset;           // from the start of the archive
  uint32_t Size;             // bytes stored
};
static_assert(sizeof(PakEntry) == 24);
static_assert(offsetof(PakEntry, Offset) == 16 && offsetof(PakEntry, Size) == 20);

// Returns a new block holding the named member's bytes (decoded when it is
// VTL1) and sets the last size; null when the archive is missing or malformed,
// the member is not found, runs past the end of the archive, or its block
// cannot be allocated. Names are compared without regard to case; the first
// equal entry wins. *cutShort (when not null) says why the member's VTL1 stream
// ended before its block was full (the rest of the block is zero); it is empty
// when the block is whole.
uint8_t* PakReadFile(const char* archivePath, const char* memberName, std::string* cutShort);
// The size of the block the last successful PakReadFile returned.
uint32_t PakGetLastSize();
// Says once on standard error that the member is damaged when PakReadFile gave
// a cut-short reason for it. Callers call it once the block has passed their
// own checks, so that a member they refuse is said once, by the refusal.
void PakSayIfCutShort(const char* archivePath, const char* memberName, const std::string& cutShort);
// Why the last PakReadFile or PakReadDirectory failed, in words ("not a VPAC
// archive", "the member runs past the end of the archive", ...). A failed
// PakReadFile is also said once on standard error (PlatLoadFailed): for the
// member, or once for the archive when the archive itself is broken (not VPAC,
// its directory cut, or cut short before the end of its members).
const char* PakGetLastError();

// Reads an archive's directory into a new block of *count entries (at least
// one byte, so that Count 0 still gives a block); null when the archive is
// missing, not VPAC or shorter than its directory.
PakEntry* PakReadDirectory(const char* archivePath, int* count);

// Builds an archive of count files, each given by a bare name of at most 12
// characters in the working directory, compressing each member that shrinks.
// Members are staged in "PackTemp" in the working directory, which is deleted
// afterwards. 1 on success, 0 on failure (no archive is left then).
int PakBuild(const char* archivePath, const char* const* fileNames, int count);
