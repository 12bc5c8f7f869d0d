/*
 * Checks the game state module: start-up copies a prepared new-game template into gGameState, and
 * the template is checked both at raw byte offsets and through the record fields. The party
 * accessors are checked to reject ids that name no record, and the point and money adders to
 * clamp. Equipment setters and previews must recompute attack and defence, with accessory attack
 * values acting as percentages. Each test calls AppInitGameState first, so edits made by earlier
 * tests do not carry over. EquipTest overwrites four global item rows and restores them
 * afterwards.
 */
#include "game/gamestate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/items.h"
#include "platform/text.h"

namespace {

// Reads a little-endian 32-bit value; the top byte is widened to uint32_t first, so a byte of 0x80
// or more shifted by 24 cannot overflow a signed int.
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Name is a fixed Big5 field that may fill the array with no terminator; strnlen keeps the copy
// inside it before conversion to UTF-8 for comparison with the literals.
std::string NameOf(const CharRecord& c) {
  return PlatTextToUtf8(PLAT_CHARSET_BIG5, std::string(c.Name, strnlen(c.Name, sizeof c.Name)).c_str());
}

// Byte layout the offsets below rely on: character records start at byte 32 and are 140 bytes
// each, so field o of record g is at 32 + g * 140 + o, e.g. record 3's offset 36 is byte 488.
constexpr size_t kChars = 32, kRecord = 140;

TEST(GameState, TemplateBytesAfterStartUp) {
  AppInitGameState();
  std::vector<uint8_t> b(sizeof gGameState);
  std::memcpy(b.data(), &gGameState, b.size());

  EXPECT_EQ(I32At(b, 3392), 200);
  EXPECT_EQ(I32At(b, kChars + 3 * kRecord + 36), 27831);
  EXPECT_EQ(U16At(b, 6), 0);  // party {0, none x7}
  EXPECT_EQ(U16At(b, 8), 0xFFFF);
  EXPECT_EQ(U16At(b, 22), 5);  // line-up {5, 0, none, none}
  EXPECT_EQ(U16At(b, 24), 0);
  EXPECT_EQ(U16At(b, 26), 0xFFFF);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(U16At(b, 3396 + 2 * i), 0) << i;  // three walnuts
  EXPECT_EQ(U16At(b, 3396 + 6), 0xFFFF);
  EXPECT_EQ(U16At(b, 3524), 0);  // with no uses
  EXPECT_EQ(U16At(b, 3652), 0xFFFF);
  EXPECT_EQ(U16At(b, 3908 + 126), 0xFFFF);
  // Records 6 to 16 all start with the same 8-byte bitmask at offset 110: six full bytes and two
  // more bits, 50 bits set.
  for (int g = 6; g <= 16; ++g) {
    const size_t bits = kChars + g * kRecord + 110;
    const std::vector<uint8_t> magic(b.begin() + bits, b.begin() + bits + 8);
    EXPECT_EQ(magic, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00})) << g;
  }
  // Character 4 knows magic 1 and 10; character 3 none.
  EXPECT_EQ(b[kChars + 4 * kRecord + 110], 0x02);
  // Bit n lives in byte n / 8 at bit n % 8: magic 1 gives 0x02 in byte 110, magic 10 gives bit 2
  // of byte 111, 0x04.
  EXPECT_EQ(b[kChars + 4 * kRecord + 111], 0x04);
  EXPECT_EQ(b[kChars + 3 * kRecord + 110], 0x00);
  // The whole state must equal the template byte for byte, so the offsets checked above describe
  // the template itself.
  EXPECT_EQ(std::memcmp(&gGameState, &gNewGameTemplate, sizeof gGameState), 0);
}

TEST(GameState, TemplateRecords) {
  AppInitGameState();
  const CharRecord& hina = gGameState.Chars[0];
  EXPECT_EQ(NameOf(hina), "日奈");
  EXPECT_EQ(NameOf(gGameState.Chars[6]), "昆‧塔歐雷");
  EXPECT_EQ(NameOf(gGameState.Chars[16]), "小象與小雞");
  EXPECT_EQ(hina.HP, 38);
  EXPECT_EQ(hina.HPMax, 38);
  EXPECT_EQ(hina.Attack, 21);
  EXPECT_EQ(hina.Element[2], 7);
  EXPECT_EQ(gGameState.Chars[2].Attack, 512);
  // Slots the template lists nothing for are empty, never item or technique 0.
  EXPECT_EQ(hina.Techniques[0], 0);
  EXPECT_EQ(hina.Techniques[1], 0xFFFF);
  EXPECT_EQ(hina.BattleItems[1], 2);
  EXPECT_EQ(hina.BattleItems[2], 0xFFFF);
  EXPECT_EQ(hina.Equip[EQUIP_BRACERS], 0xFFFF);
  EXPECT_EQ(hina.Accessory[1], 0xFFFF);
  const CharRecord& kirin = gGameState.Chars[10];
  EXPECT_EQ(kirin.Techniques[0], 0xFFFF);
  EXPECT_EQ(kirin.Equip[EQUIP_WEAPON], 0xFFFF);
  EXPECT_EQ(kirin.BattleItems[0], 0xFFFF);
  EXPECT_EQ(kirin.Mind, 256);
  EXPECT_EQ(gGameState.Chars[15].Techniques[1], 208);
  // Records 17-23 are all zero.
  const CharRecord zero{};
  // Every id from 17 up to CHAR_COUNT - 1 is compared against a value-initialised record.
  for (int id = 17; id < CHAR_COUNT; ++id) EXPECT_EQ(std::memcmp(&gGameState.Chars[id], &zero, sizeof zero), 0) << id;
}

TEST(GameState, NewGameCopiesThePreparedTemplateAgain) {
  AppInitGameState();
  gGameState.Money = 5;
  gGameState.StoryFlags[0] = 9;
  gGameState.Chars[0].Level = 50;
  AppInitGameState();
  // These are read through gMoney and gStoryFlags after writing through gGameState, so both views
  // must show the reset values.
  EXPECT_EQ(gMoney, 200);
  EXPECT_EQ(gStoryFlags[0], 0);
  EXPECT_EQ(gGameState.Chars[0].Level, 1);
}

TEST(GameState, IdsThatNameNoRecord) {
  AppInitGameState();
  // The empty marker, the first id past the last record, a negative id and a far one; getters
  // answer -1 and changers answer 0 with nothing written.
  for (int id : {0xFFFF, 24, -1, 1000}) {
    EXPECT_EQ(PartyGetCharRecord(id), nullptr) << id;
    EXPECT_EQ(PartyGetLevel(id), -1) << id;
    EXPECT_EQ(PartyGetExp(id), -1) << id;
    EXPECT_EQ(PartyGetHP(id), -1) << id;
    EXPECT_EQ(PartyGetLuck(id), -1) << id;
    EXPECT_EQ(PartyGetWeapon(id), -1) << id;
    EXPECT_EQ(PartyAddHP(id, 5), 0) << id;
    EXPECT_EQ(PartyAddMPMax(id, 5), 0) << id;
    EXPECT_EQ(PartySetWeapon(id, 81), 0) << id;
    EXPECT_EQ(PartyApplyItemBonus(id, 81), 0) << id;
    EXPECT_EQ(PartyCalcAttack(id, 81, 0), 0) << id;
  }
  // Accessory index 2 and item slot 4 are past their arrays and read -1 like an empty slot.
  EXPECT_EQ(PartyGetAccessory(0, 2), -1);
  EXPECT_EQ(PartyGetItemSlot(0, 4), -1);
  EXPECT_EQ(PartyGetItemSlot(0, 2), -1);  // an empty slot reads -1
  EXPECT_EQ(PartyGetItemSlot(0, 1), 2);
  EXPECT_EQ(PartyGetWeapon(0), 78);
}

TEST(GameState, PointAdders) {
  struct Case {
    int points, max, amount, expected;
  } cases[] = {
      {10, 50, 5, 15},     {10, 50, 1000, 50},
      {10, 50, -1000, 0},  {10, 50, 32767, 50},  // a heal that 16-bit arithmetic would wrap into a loss
      {10, 50, -32768, 0}, {10, 50, 2000000000, 50},
      {50, 50, -50, 0},    {60, 50, 0, 50},  // above the maximum: back down to it
  };
  AppInitGameState();
  CharRecord* r = PartyGetCharRecord(1);
  for (const Case& c : cases) {
    // HP and TP get the same values, so one table checks both adders; the sums must be clamped
    // into 0..max without 16-bit wrap-around.
    r->HP = r->TP = static_cast<int16_t>(c.points);
    r->HPMax = r->TPMax = static_cast<int16_t>(c.max);
    EXPECT_EQ(PartyAddHP(1, c.amount), 1);
    EXPECT_EQ(PartyAddTP(1, c.amount), 1);
    EXPECT_EQ(r->HP, c.expected) << c.points << " + " << c.amount;
    EXPECT_EQ(r->TP, c.expected) << c.points << " + " << c.amount;
  }
}

TEST(GameState, MaximumAddersLeaveThePointsAlone) {
  AppInitGameState();
  CharRecord* r = PartyGetCharRecord(1);
  r->HP = 40;
  r->HPMax = 50;
  EXPECT_EQ(PartyAddHPMax(1, -20), 1);
  EXPECT_EQ(r->HPMax, 30);
  // Lowering the maximum leaves HP at 40, above the new maximum of 30.
  EXPECT_EQ(r->HP, 40);
  r->MPMax = 30000;
  PartyAddMPMax(1, 10000);
  EXPECT_EQ(r->MPMax, 32767);  // saturates rather than turning negative
}

TEST(GameState, Money) {
  struct Case {
    int32_t before;
    int amount;
    int32_t after;
    int result;
  } cases[] = {
      {300, -500, 0, 0}, {999990, 100, 999999, 1},        {300, -300, 0, 1},
      {100, 50, 150, 1}, {999999, 2147483647, 999999, 1}, {0, -2147483647 - 1, 0, 0},
  };
  // Money is capped at 999999; a loss larger than the balance leaves 0 and returns 0, while
  // spending exactly the balance returns 1.
  for (const Case& c : cases) {
    gMoney = c.before;
    EXPECT_EQ(PartyAddMoney(c.amount), c.result) << c.before << " + " << c.amount;
    EXPECT_EQ(gMoney, c.after) << c.before << " + " << c.amount;
  }
}

// Fixture items in the placeholder rows 74-77, restored afterwards.
class EquipTest : public ::testing::Test {
 protected:
  // Rows 74 to 77 are consecutive, which lets saved_ back up all four with one memcpy; gItemDefs
  // is global, so TearDown must put them back for later tests.
  static constexpr int kWeapon = 74, kArmour = 75, kRing = 76, kNullRing = 77;
  void SetUp() override {
    std::memcpy(saved_, &gItemDefs[kWeapon], sizeof saved_);
    AppInitGameState();
    Fixture(kWeapon, ITEM_TYPE_WEAPON, 10, 2);
    Fixture(kArmour, ITEM_TYPE_ARMOUR, 0, 8);
    Fixture(kRing, ITEM_TYPE_ACCESSORY, 150, 100);
    Fixture(kNullRing, ITEM_TYPE_ACCESSORY, 0, 100);
    r_ = PartyGetCharRecord(0);
    r_->Power = 10;  // attack base 25, defence base 15
    for (uint16_t& e : r_->Equip) e = ITEM_NONE;
    for (uint16_t& a : r_->Accessory) a = ITEM_NONE;
  }
  void TearDown() override { std::memcpy(&gItemDefs[kWeapon], saved_, sizeof saved_); }
  // The row is cleared first so no field of the original item leaks into the fixture; for
  // accessories the attack value acts as a percentage, 150 meaning times 1.5 and 0 meaning times
  // 0.
  static void Fixture(int id, uint16_t type, int16_t attack, int16_t defence) {
    ItemDef& d = gItemDefs[id];
    d = ItemDef{};
    d.Type = type;
    d.StatMod[STAT_ATTACK] = attack;
    d.StatMod[STAT_DEFENCE] = defence;
  }
  ItemDef saved_[4];
  CharRecord* r_ = nullptr;
};

TEST_F(EquipTest, AttackAndDefenceArithmetic) {
  EXPECT_EQ(PartyCalcAttack(0, ITEM_NONE, 0), 25);
  EXPECT_EQ(PartyCalcDefence(0, ITEM_NONE, 0), 15);
  r_->Equip[EQUIP_WEAPON] = kWeapon;
  r_->Equip[EQUIP_ARMOUR] = kArmour;
  EXPECT_EQ(PartyCalcAttack(0, ITEM_NONE, 0), 35);
  EXPECT_EQ(PartyCalcDefence(0, ITEM_NONE, 0), 25);
  r_->Accessory[0] = kRing;                         // +50 % attack
  EXPECT_EQ(PartyCalcAttack(0, ITEM_NONE, 0), 52);  // (25 + 10) * 150 / 100
  // The candidate weapon is left out of the slots and added after the percentage.
  EXPECT_EQ(PartyCalcAttack(0, kWeapon, 0), 47);  // 25 * 150 / 100 + 10
  // A battle item as candidate counts nothing of its own.
  EXPECT_EQ(PartyCalcAttack(0, 20, 0), 52);
  // A candidate accessory stands in for accessory a.
  r_->Accessory[1] = kNullRing;
  // The candidate replaces the 0 % ring in slot 1, so two 150 % rings apply in turn with integer
  // division: 35 * 150 / 100 = 52, then 52 * 150 / 100 = 78.
  EXPECT_EQ(PartyCalcAttack(0, kRing, 1), 78);     // (25 + 10) * 150 / 100 * 150 / 100
  EXPECT_EQ(PartyCalcAttack(0, ITEM_NONE, 0), 0);  // a ring of 0 % takes everything
  r_->Power = 999;
  r_->Accessory[1] = ITEM_NONE;
  EXPECT_EQ(PartyCalcAttack(0, ITEM_NONE, 0), 999);
  EXPECT_EQ(PartyCalcDefence(0, ITEM_NONE, 0), 999);
}

TEST_F(EquipTest, PreviewLeavesTheSlotOut) {
  r_->Equip[EQUIP_WEAPON] = kWeapon;
  r_->Accessory[0] = kRing;
  r_->Accessory[1] = kNullRing;
  // Leaving out slot 1 drops the 0 % ring and gives 52; leaving out slot 0 drops the 150 % ring,
  // but the 0 % ring still zeroes the result.
  EXPECT_EQ(PartyPreviewAttack(0, ITEM_TYPE_ACCESSORY, 1), 52);
  EXPECT_EQ(PartyPreviewAttack(0, ITEM_TYPE_ACCESSORY, 0), 0);
  r_->Accessory[1] = ITEM_NONE;
  // The weapon slot is left out: 25 * 150 / 100 = 37.
  EXPECT_EQ(PartyPreviewAttack(0, ITEM_TYPE_WEAPON, 0), 37);  // 25 * 150 / 100
  EXPECT_EQ(PartyPreviewDefence(0, ITEM_TYPE_WEAPON, 0), 15);
  EXPECT_EQ(PartyPreviewDefence(0, ITEM_TYPE_ARMOUR, 0), 17);  // 15 + 2 from the weapon
}

TEST_F(EquipTest, SettersCountTheNewPieceLastAndAgreeWithThePreview) {
  r_->Accessory[0] = kRing;
  EXPECT_EQ(PartySetWeapon(0, kWeapon), 1);
  EXPECT_EQ(r_->Equip[EQUIP_WEAPON], kWeapon);
  EXPECT_EQ(r_->Attack, 47);
  // The stored attack is the preview without the weapon plus the weapon's 10, added after the
  // percentage.
  EXPECT_EQ(r_->Attack, PartyPreviewAttack(0, ITEM_TYPE_WEAPON, 0) + 10);
  // With nothing offered the stored values stand; the worn pieces alone,
  // all before the percentage, come to more.
  EXPECT_EQ(PartyCalcAttack(0, -1, 0), 47);
  EXPECT_EQ(PartyCalcDefence(0, -1, 0), r_->Defence);
  EXPECT_EQ(PartyCalcAttack(0, ITEM_NONE, 0), 52);
  // A battle item slot recomputes with every piece before the percentages.
  EXPECT_EQ(PartySetItemSlot(0, 0, 20), 1);
  EXPECT_EQ(r_->BattleItems[0], 20);
  EXPECT_EQ(r_->Attack, 52);
  EXPECT_EQ(PartySetItemSlot(0, 4, 20), 0);
  // With the weapon removed only the ring applies: 25 * 150 / 100 = 37.
  EXPECT_EQ(PartySetWeapon(0, ITEM_NONE), 1);
  EXPECT_EQ(r_->Attack, 37);
  EXPECT_EQ(PartySetAccessory(0, 2, kRing), 0);
}

TEST_F(EquipTest, BonusesMoveWithThePiece) {
  ItemDef& w = gItemDefs[kWeapon];
  w.HPMaxMod = 30;
  w.StatMod[STAT_POWER] = 4;
  w.StatMod[STAT_LUCK] = 1;
  w.ElemMod[2] = 5;
  // Snapshot of the record before equipping, so each bonus can be checked as a difference.
  const CharRecord before = *r_;
  PartySetWeapon(0, kWeapon);
  EXPECT_EQ(r_->HPMax, before.HPMax + 30);
  EXPECT_EQ(r_->Power, 14);
  EXPECT_EQ(r_->Luck, before.Luck + 1);
  EXPECT_EQ(r_->Element[2], before.Element[2] + 5);
  EXPECT_EQ(r_->Attack, 35 + 10);  // Power 14: 35, the weapon 10
  // The armour goes into the weapon slot, and the weapon's HP, power and element bonuses are taken
  // back out.
  PartySetWeapon(0, kArmour);      // the weapon's bonus goes with it
  EXPECT_EQ(r_->HPMax, before.HPMax);
  EXPECT_EQ(r_->Power, 10);
  EXPECT_EQ(r_->Element[2], before.Element[2]);
}

TEST_F(EquipTest, ItemIdsOutsideTheTableCountAsNone) {
  // Ids 400 and 0xFFFE lie outside gItemDefs, as does candidate 373; all count as none, so attack
  // stays at the base 25.
  r_->Equip[EQUIP_WEAPON] = 400;
  r_->Accessory[0] = 0xFFFE;
  EXPECT_EQ(PartyCalcAttack(0, 373, 0), 25);
  EXPECT_EQ(PartyApplyItemBonus(0, 373), 0);
  EXPECT_EQ(PartySetWeapon(0, 500), 1);  // takes the unknown piece off
  EXPECT_EQ(r_->Equip[EQUIP_WEAPON], ITEM_NONE);
  EXPECT_EQ(r_->Attack, 25);
}

}  // namespace
