#include "game/save.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/map_table.h"
#include "platform/system.h"

SaveSlot gSaveSlots[SAVE_SLOTS];

const char* const kSaveFileNames[8] = {
    "DATA\\USERDATA\\DATA0000.DAT", "DATA\\USERDATA\\DATA0001.DAT", "DATA\\USERDATA\\DATA0002.DAT",
    "DATA\\USERDATA\\DATA0003.DAT", "DATA\\USERDATA\\DATA0004.DAT", "DATA\\USERDATA\\DATA0005.DAT",
    "DATA\\USERDATA\\DATA0006.DAT", "DATA\\USERDATA\\DATA0007.DAT",
};

namespace {

// The name of slot n inside the save folder: the last part of its game path.
const char* SlotFileName(int n) { return std::strrchr(kSaveFileNames[n], '\\') + 1; }

bool SlotInRange(int n) { return n >= 0 && n < SAVE_SLOTS; }

// The file of slot n, whole; false when it does not exist. A file that exists
// but cannot be read gives its fault in *fault.
bool ReadSlotFile(int n, std::vector<uint8_t>* bytes, std::string* fault) {
  const std::string dir = PlatSaveDir();
  if (dir.empty()) return false;
  PlatFile* f = PlatFileOpenReadUnder(dir.c_str(), SlotFileName(n));
  if (!f) {
    const std::string host = PlatResolvePath(dir.c_str(), SlotFileName(n), false);
    if (!host.empty()) *fault = "it cannot be read";
    return !host.empty();
  }
  const int64_t size = PlatFileSize(f);
  // Anything longer than a slot is damaged: reading one byte past it tells so.
  const size_t want = size < 0 ? 0 : static_cast<size_t>(std::min<int64_t>(size, SAVE_FILE_SIZE + 1));
  bytes->resize(want);
  const size_t got = PlatFileRead(f, bytes->data(), want);
  PlatFileClose(f);
  if (size < 0 || got != want) *fault = "it cannot be read";
  return true;
}

// A slot whose first four bytes are zero is empty.
bool MagicIsEmpty(const void* magic) {
  const auto* b = static_cast<const uint8_t*>(magic);
  return b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0;
}
bool MagicIsEmpty(const std::vector<uint8_t>& bytes) { return bytes.size() >= 4 && MagicIsEmpty(bytes.data()); }

// Said once per file, fault and outcome, however often the list is read.
void SayDamaged(int n, const std::string& fault, const char* outcome) {
  const std::string path = SaveSlotPath(n);
  const std::string line =
      "the save file " + path + " of slot " + std::to_string(n + 1) + " is damaged: " + fault + "; " + outcome;
  PlatWarnOnce(("save damaged:" + path + ":" + fault + ":" + outcome).c_str(), line.c_str());
}

// The first id of ids[0 .. n) that is neither none (0xFFFF) nor below count,
// as "<list> hold(s) <kind> <id>, which does not exist"; empty when all are.
std::string IdBeyond(const uint16_t* ids, int n, int count, const std::string& list, const char* kind) {
  for (int i = 0; i < n; ++i)
    if (ids[i] != 0xFFFF && ids[i] >= count)
      return list + " " + kind + " " + std::to_string(ids[i]) + ", which does not exist";
  return {};
}

// What the game state of a slot holds that the game does not have: no one in
// its party, or the first character or item id beyond its table. Empty when
// there is nothing.
std::string GameOddity(const GameState& g) {
  if (std::all_of(std::begin(g.PartyList), std::end(g.PartyList), [](uint16_t id) { return id == CHAR_NONE; }))
    return "its party holds no one";
  std::string fault = IdBeyond(g.PartyList, PARTY_SLOTS, CHAR_COUNT, "its party holds", "character");
  if (fault.empty())
    fault = IdBeyond(g.BattleLineup, LINEUP_SLOTS, CHAR_COUNT, "its battle line-up holds", "character");
  if (fault.empty()) fault = IdBeyond(g.Items, ITEM_LIST_SIZE, ITEM_COUNT, "its carried items hold", "item");
  if (fault.empty()) fault = IdBeyond(g.SpareEquip, ITEM_LIST_SIZE, ITEM_COUNT, "its spare equipment holds", "item");
  if (fault.empty()) fault = IdBeyond(g.Valuables, ITEM_LIST_SIZE, ITEM_COUNT, "its valuables hold", "item");
  for (int c = 0; c < CHAR_COUNT && fault.empty(); ++c) {
    const CharRecord& r = g.Chars[c];
    const std::string list = "character " + std::to_string(c) + "'s equipment holds";
    fault = IdBeyond(r.Equip, EQUIP_SLOTS, ITEM_COUNT, list, "item");
    if (fault.empty()) fault = IdBeyond(r.Accessory, ACCESSORY_SLOTS, ITEM_COUNT, list, "item");
    if (fault.empty()) fault = IdBeyond(r.BattleItems, BATTLE_ITEM_SLOTS, ITEM_COUNT, list, "item");
  }
  return fault;
}

// A script name that names a file of the script folder and nothing else.
bool PlainName(const char* name) {
  if (std::strstr(name, "..")) return false;
  for (const char* c = name; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') return false;
  return true;
}

}  // namespace

std::string SaveSlotPath(int n) {
  if (!SlotInRange(n)) return {};
  const std::string dir = PlatSaveDir();
  return dir.empty() ? std::string() : PlatResolvePath(dir.c_str(), SlotFileName(n), true);
}

std::string SaveCheckFile(const uint8_t* bytes, size_t size) {
  if (size != static_cast<size_t>(SAVE_FILE_SIZE))
    return "it holds " + std::to_string(size) + " bytes, not " + std::to_string(SAVE_FILE_SIZE);
  SaveHeader h;
  std::memcpy(&h, bytes, sizeof h);
  if (h.MapId < 0 || h.MapId >= MAP_COUNT || !gMapDefs[h.MapId].Stem)
    return "its map " + std::to_string(h.MapId) + " does not exist";
  if (!std::memchr(h.MapScript, 0, sizeof h.MapScript)) return "its map script name is not ended";
  if (!PlainName(h.MapScript))
    return "its map script name \"" + std::string(h.MapScript) + "\" is not a plain file name";
  return {};
}

void SaveSayOddGame(int n, const GameState& game) {
  const std::string oddity = GameOddity(game);
  if (oddity.empty()) return;
  const std::string path = SaveSlotPath(n);
  const std::string line =
      "the save file " + path + " of slot " + std::to_string(n + 1) + " is loaded as it stands, though " + oddity;
  PlatWarnOnce(("save odd:" + path + ":" + oddity).c_str(), line.c_str());
}

void SaveClearStaleTemporaries() {
  for (int n = 0; n < SAVE_SLOTS; ++n)
    if (const std::string path = SaveSlotPath(n); !path.empty()) PlatFileRemoveStaleTemporary(path);
}

int SaveWriteFile(int n, const SaveHeader& header) {
  if (!SlotInRange(n)) return 0;
  const std::string path = SaveSlotPath(n);
  if (path.empty()) return 0;
  SaveClearStaleTemporaries();
  const PlatBytes pieces[2] = {{&header, sizeof header}, {&gGameState, sizeof gGameState}};
  const std::string what = std::string("the save of slot ") + std::to_string(n + 1);
  return PlatFileReplace(path, pieces, 2, what.c_str()) ? 1 : 0;
}

int SaveReadHeader(int n, SaveHeader* header) {
  if (!header) return 0;
  std::memset(header, 0, sizeof *header);
  if (!SlotInRange(n)) return 0;
  *header = gSaveSlots[n].Header;
  return MagicIsEmpty(header->Magic) ? 0 : 1;
}

void SaveReadHeaders() {
  for (int n = 0; n < SAVE_SLOTS; ++n) {
    SaveSlot& slot = gSaveSlots[n];
    std::vector<uint8_t> bytes;
    const int used = SaveReadSlotFile(n, &bytes, "it shows as an empty slot");
    std::memset(&slot.Header, 0, sizeof slot.Header);
    if (used != 1) continue;
    PlatFileGetTimeUnder(PlatSaveDir().c_str(), SlotFileName(n), &slot.Time);
    std::memcpy(&slot.Header, bytes.data(), sizeof slot.Header);
  }
}

int SaveReadSlotFile(int n, std::vector<uint8_t>* bytes, const char* outcome) {
  std::string fault;
  if (!SlotInRange(n) || !ReadSlotFile(n, bytes, &fault)) return 0;
  if (fault.empty() && MagicIsEmpty(*bytes)) return 0;
  if (fault.empty()) fault = SaveCheckFile(bytes->data(), bytes->size());
  if (fault.empty()) return 1;
  SayDamaged(n, fault, outcome);
  return -1;
}

std::string SaveSlotDate(int i) {
  if (!SlotInRange(i)) return {};
  const PlatFileTime& t = gSaveSlots[i].Time;
  char text[48];
  std::snprintf(text, sizeof text, "%2d/%2d %2d:%02d", t.month, t.day, t.hour, t.minute);
  return text;
}

std::string SaveSlotPlace(int i) {
  if (!SlotInRange(i)) return {};
  const SaveHeader& h = gSaveSlots[i].Header;
  const std::string map(h.MapName, strnlen(h.MapName, sizeof h.MapName));
  const std::string town(h.TownName, strnlen(h.TownName, sizeof h.TownName));
  return town.empty() ? map : town;
}
