// Saved games: five slot files of a header and the game state, their records,
// and reading and writing them.
//
// The slot files live in the save folder (platform/files.h's PlatSaveDir);
// "DATA\USERDATA\DATA0000.DAT" ... "DATA0004.DAT" name the files of those
// names in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/gamestate.h"
#include "platform/files.h"

constexpr int SAVE_SLOTS = 5;
constexpr int SAVE_HEADER_SIZE = 240;
constexpr int SAVE_FILE_SIZE = SAVE_HEADER_SIZE + static_cast<int>(sizeof(GameState));
constexpr int SAVE_NAME_SIZE = 64;
constexpr int SAVE_EVT_REGS = 8;
constexpr const char* SAVE_MAGIC = "QXN7";

// The file's first 240 bytes, little-endian as it lies in memory.
struct SaveHeader {
  char Magic[4];  // "QXN7" when written; all zero: an empty slot
  char MapName[SAVE_NAME_SIZE];
  char TownName[SAVE_NAME_SIZE];
  char MapScript[SAVE_NAME_SIZE];  // NUL-terminated; empty when the map has none
  uint16_t HeroLevel;
  uint16_t PartyList[PARTY_SLOTS];
  uint8_t Padding[2];
  int32_t MapId;
  int32_t X, Y;
  uint8_t EvtRegs[SAVE_EVT_REGS];
  int32_t MapKind;
};
static_assert(sizeof(SaveHeader) == SAVE_HEADER_SIZE);
static_assert(offsetof(SaveHeader, MapName) == 4 && offsetof(SaveHeader, TownName) == 68);
static_assert(offsetof(SaveHeader, MapScript) == 132 && offsetof(SaveHeader, HeroLevel) == 196);
static_assert(offsetof(SaveHeader, PartyList) == 198 && offsetof(SaveHeader, MapId) == 216);
static_assert(offsetof(SaveHeader, X) == 220 && offsetof(SaveHeader, Y) == 224);
static_assert(offsetof(SaveHeader, EvtRegs) == 228 && offsetof(SaveHeader, MapKind) == 236);

// One cached slot of the list: its header (zero for an empty or damaged
// slot) and the file's last write in local time.
struct SaveSlot {
  SaveHeader Header;
  PlatFileTime Time;
};

extern SaveSlot gSaveSlots[SAVE_SLOTS];
// The names the slots are known by (eight; slots 0-4 are used).
extern const char* const kSaveFileNames[8];

// The file of slot n (0-4) in the save folder: the host path, empty when the
// folder cannot be made or n names no slot.
std::string SaveSlotPath(int n);

// Checks the bytes of a slot file: empty when it can be read safely, else the
// fault in words. Only a file of exactly 4,536 bytes, with a MapId of a map
// that exists and a MapScript ended within its 64 bytes and empty or a plain
// file name (no "\", "/", ":" or ".."), can be. Its game state is not
// checked: any game is loaded as it stands.
std::string SaveCheckFile(const uint8_t* bytes, size_t size);
// Says on standard error, once per file and finding, that the game loaded
// from slot n holds what the game does not have: no one in its party, or a
// character or an item id beyond its table in one of its lists (0xFFFF is
// none); the first such list and id are named. Says nothing of any other
// game.
void SaveSayOddGame(int n, const GameState& game);

// Writes slot n (0-4) as header and the live game state, replacing the old
// file only once the new one is whole on disk. 1, or 0 (the old file kept,
// standard error saying why). Temporary files that an earlier save cut off
// left go first.
int SaveWriteFile(int n, const SaveHeader& header);
// Removes the temporary files that saves cut off (the program killed on the
// way) left beside the slots: at start-up and before each save.
void SaveClearStaleTemporaries();
// Slot n's cached header into *header: 1 for a used slot, else 0 (zeroed).
int SaveReadHeader(int n, SaveHeader* header);
// Reads every slot into gSaveSlots: a missing file or one whose first four
// bytes are zero is empty; a damaged one shows as empty and is named, with its
// fault, on standard error (once per file and fault).
void SaveReadHeaders();
// Reads slot n's file whole into *bytes and checks it: 1 when it is used and
// sound, 0 when it is missing or empty, -1 when it is damaged (named on
// standard error with its fault, then outcome: what becomes of it; once per
// file, fault and outcome).
int SaveReadSlotFile(int n, std::vector<uint8_t>* bytes, const char* outcome);

// The list's date of slot i's file: month, day, hour and minute as
// "%2d/%2d %2d:%02d".
std::string SaveSlotDate(int i);
// The place slot i is labelled with: the last town entered before the save,
// else (no town yet) the name of the map it was saved on.
std::string SaveSlotPlace(int i);
