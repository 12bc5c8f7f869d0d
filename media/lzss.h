// The VTL1 coder: "VTL1", the u32 decoded size, then an LZSS stream over a
// 4096-byte ring preset with spaces. Blocks come from PlatAlloc; the caller
// frees them with PlatFree. Not re-entrant: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

constexpr uint32_t LZSS_HEADER_SIZE = 8;

// Reads a VTL1 file and returns a new block of the decoded size holding the
// decoded bytes (zero behind what a short stream yields); null when the file is
// missing, shorter than its header, not VTL1, names a decoded size its stream
// could never yield (more than 144 bytes per 17 stream bytes, begun groups
// counted whole), or the block cannot be allocated.
// size, when given, receives the block's size.
uint8_t* LzssLoadFile(const char* path, uint32_t* size = nullptr);

// Decodes a VTL1 block held in memory into a new block of the header's size and
// frees the input. Null, leaving the input to the caller, when it is not a whole
// VTL1 header, its decoded size is more than its stream could yield (as for
// LzssLoadFile), or the output cannot be allocated.
uint8_t* LzssDecodeBuffer(uint8_t* block, uint32_t blockSize, uint32_t* size = nullptr);

// Decodes streamLength stream bytes into out, stopping when the stream ends
// (an item cut off by the end is dropped) or outSize bytes are written.
// Returns 1.
int LzssDecode(uint8_t* out, uint32_t outSize, const uint8_t* stream, uint32_t streamLength);
// Whether the last decode's stream ended before its block was full (the rest
// of the block is zero), with the reason in words.
bool LzssLastDecodeCutShort(std::string* why);
// Why the last LzssLoadFile gave null, in words (empty when the file could not
// be opened), and the kind of fault.
const char* LzssGetLastError(PlatLoadFault* fault = nullptr);

// Compresses a file into a new block holding the VTL1 header and stream, and
// stores the block's size for LzssGetLastOutputSize. Null when the file cannot
// be read, is empty, already begins with "VTL1", or its stream would be
// longer than the file.
uint8_t* LzssCompressToMemory(const char* path);
uint32_t LzssGetLastOutputSize();

// Compresses source into a VTL1 file at dest (created or truncated): 1 on
// success, 0 when compression or the write fails.
int LzssCompressFile(const char* source, const char* dest);
