/*
 * Checks how the game files, removes and uses items, through three fixed-size lists in gGameState:
 * Items for things carried (with a parallel ItemUses count), SpareEquip and Valuables. Each test
 * rebuilds the state with AppInitGameState and usually blanks the lists first. ItemUseTest lends
 * item row kFixture to tests that rewrite its fields and puts the row back afterwards. Character 1
 * is given known HP, TP and MP before each use, so the expected numbers can be worked out by hand.
 */
#include "game/items.h"

#include <gtest/gtest.h>

#include <cstring>

#include "field/item_use.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/party.h"
#include "game/story.h"
#include "game/ui.h"
#include "media/sound.h"
#include "support/audio.h"
#include "support/testing.h"

namespace {

// Sets every entry of all three lists to ITEM_NONE and every use count to zero, so a test starts
// from blank lists and not from the starting items that AppInitGameState gives.
void EmptyLists() {
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) {
    gGameState.Items[i] = gGameState.SpareEquip[i] = gGameState.Valuables[i] = ITEM_NONE;
    gGameState.ItemUses[i] = 0;
  }
}

// Each case adds one item to lists whose slot 0 is already taken, so a correctly filed item must
// land in slot 1 of its own list and nowhere else.
TEST(Items, FilingByType) {
  struct Case {
    int id;
    const uint16_t* list;
  } cases[] = {
      {81, gGameState.SpareEquip},   // weapon
      {179, gGameState.SpareEquip},  // armour
      {295, gGameState.SpareEquip},  // accessory
      {338, gGameState.Valuables},   // valuable
      {71, gGameState.Valuables},    // key item
      {20, gGameState.Items},        // battle item
      {0, gGameState.Items},         // recovery item
      {51, gGameState.Items},        // special item
  };
  for (const Case& c : cases) {
    AppInitGameState();
    EmptyLists();
    gGameState.Items[0] = 5;  // filed behind what is there
    gGameState.SpareEquip[0] = 81;
    gGameState.Valuables[0] = 70;
    EXPECT_EQ(ItemAdd(c.id), 1) << c.id;
    EXPECT_EQ(c.list[1], c.id) << c.id;
    if (c.list == gGameState.Items) {
      // Only the carried list has a use count, and it is taken from the item's row when the item
      // is added.
      EXPECT_EQ(gGameState.ItemUses[1], gItemDefs[c.id].Uses) << c.id;
    }
  }
}

TEST(Items, AddRefusesNoItemAndFullLists) {
  AppInitGameState();
  EmptyLists();
  // Refused ids return 0 and add nothing, whether through ItemAdd or through ItemAddValuable
  // directly.
  EXPECT_EQ(ItemAdd(0xFFFF), 0);
  EXPECT_EQ(ItemAdd(373), 0);
  EXPECT_EQ(ItemAdd(-1), 0);
  EXPECT_EQ(ItemAddValuable(373), 0);
  // The loop fills every carried slot with item 20, so the next carried item has no room.
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) ASSERT_EQ(ItemAdd(20), 1);
  EXPECT_EQ(ItemAdd(20), 0);
  // A full carried list does not block a weapon, which goes to SpareEquip slot 0; the loop below
  // then fills the remaining slots from 1 up.
  EXPECT_EQ(ItemAdd(81), 1);  // the other lists still have room
  for (int i = 1; i < ITEM_LIST_SIZE; ++i) ASSERT_EQ(ItemAddSpareEquip(81), 1);
  EXPECT_EQ(ItemAdd(81), 0);
  // The last valid index is ITEM_LIST_SIZE - 1, and any index past it or below zero reads as -1.
  EXPECT_EQ(ItemGetCarried(63), 20);
  EXPECT_EQ(ItemGetCarried(64), -1);
  EXPECT_EQ(ItemGetSpareEquip(-1), -1);
}

// Removing an entry shifts everything after it down one place, and each use count moves with its
// item.
TEST(Items, RemovalCompactsWithTheUses) {
  AppInitGameState();
  EmptyLists();
  const uint16_t ids[] = {5, 7, 9};
  for (int i = 0; i < 3; ++i) {
    gGameState.Items[i] = ids[i];
    gGameState.ItemUses[i] = static_cast<int16_t>(i + 1);
  }
  // Slots 3 and 4 are left empty, so after the removal the 11 from slot 5 also moves up, to slot
  // 2. The carried list goes from 5, 7, 9, -, -, 11 to 7, 9, 11, and the uses go from 1, 2, 3, -,
  // -, 6 to 2, 3, 6.
  gGameState.Items[5] = 11;  // a hole left by a damaged save closes too
  gGameState.ItemUses[5] = 6;
  EXPECT_EQ(ItemRemoveCarried(0), 1);
  const uint16_t items[] = {7, 9, 11, ITEM_NONE, ITEM_NONE, ITEM_NONE};
  const int16_t uses[] = {2, 3, 6, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(gGameState.Items[i], items[i]) << i;
    EXPECT_EQ(gGameState.ItemUses[i], uses[i]) << i;
  }
  // An empty or out-of-range entry changes nothing.
  for (int n : {3, 63, 64, -1, 1000}) {
    EXPECT_EQ(ItemRemoveCarried(n), 0) << n;
    EXPECT_EQ(ItemRemoveSpareEquip(n), 0) << n;
  }
  // The refused removals left the compacted list as it was.
  EXPECT_EQ(gGameState.Items[2], 11);
  gGameState.SpareEquip[0] = 81;
  gGameState.SpareEquip[1] = 82;
  // The spare equipment list compacts the same way, without any use counts.
  EXPECT_EQ(ItemRemoveSpareEquip(0), 1);
  EXPECT_EQ(gGameState.SpareEquip[0], 82);
  EXPECT_EQ(gGameState.SpareEquip[1], ITEM_NONE);
}

TEST(Items, CanEquip) {
  // Bit n of the item's mask admits character n: with 0x21, characters 0 and 5 pass and character
  // 1 does not.
  EXPECT_EQ(ItemCanEquip(0, 81), 1);  // mask 0x21
  EXPECT_EQ(ItemCanEquip(5, 81), 1);
  EXPECT_EQ(ItemCanEquip(1, 81), 0);
  EXPECT_EQ(ItemCanEquip(0, 0), 0);  // a walnut is not worn
  EXPECT_EQ(ItemCanEquip(0, 373), 0);
  EXPECT_EQ(ItemCanEquip(-1, 81), 0);
}

// One carried item used on character 1 through ItemUse.
class ItemUseTest : public ::testing::Test {
 protected:
  // Row 74 is one that ItemUse refuses as it stands, so it is free to be rewritten; SetUp copies
  // it and TearDown restores it.
  static constexpr int kFixture = 74;
  void SetUp() override {
    saved_ = gItemDefs[kFixture];
    AppInitGameState();
    EmptyLists();
    r_ = PartyGetCharRecord(1);
    r_->HPMax = 100;
    r_->HP = 40;
    r_->TPMax = 50;
    r_->TP = 10;
    r_->MPMax = 60;
    r_->MP = 0;
  }
  void TearDown() override {
    gItemDefs[kFixture] = saved_;
    UiFreeImages();  // a use redraws the status window, whose pictures (or their failure) stay loaded
  }
  void Carry(int id, int uses = 1) {
    gGameState.Items[0] = static_cast<uint16_t>(id);
    gGameState.ItemUses[0] = static_cast<int16_t>(uses);
  }
  // The entry is gone only when its last use is spent, because the removal compacts the list and
  // slot 0 is the only one filled.
  bool Consumed() const { return gGameState.Items[0] == ITEM_NONE; }
  ItemDef saved_;
  CharRecord* r_ = nullptr;
};

TEST_F(ItemUseTest, RecoveryByPercentOfTheOldMaximum) {
  ItemDef& d = gItemDefs[kFixture];
  d = gItemDefs[0];
  // HP 9999 is more than any gap, so HP fills up, but only to the old maximum of 100. The max mods
  // are percentages of the current maximum: 120% of 100 is 120, and 50% of 50 is 25. TP stays at
  // 10 because 10 is already below the new 25.
  d.HP = 9999;
  d.HPMaxMod = 120;
  d.TPMaxMod = 50;
  d.MP = 25;
  Carry(kFixture);
  EXPECT_EQ(ItemUse(0, 1), 1);
  EXPECT_EQ(r_->HPMax, 120);  // a fifth of the old 100 more
  EXPECT_EQ(r_->HP, 100);     // filled to the maximum before it rose
  EXPECT_EQ(r_->TPMax, 25);
  EXPECT_EQ(r_->TP, 10);
  EXPECT_EQ(r_->MP, 25);
  EXPECT_TRUE(Consumed());
}

TEST_F(ItemUseTest, RecoveryAtFullHealthIsStillConsumed) {
  r_->HP = r_->HPMax;
  // Two uses: the first leaves item 0 in place with one use, and the second removes it.
  Carry(0, 2);
  EXPECT_EQ(ItemUse(0, 1), 1);
  EXPECT_EQ(r_->HP, 100);
  EXPECT_EQ(gGameState.Items[0], 0);  // one of two uses left
  EXPECT_EQ(gGameState.ItemUses[0], 1);
  EXPECT_EQ(ItemUse(0, 1), 1);
  EXPECT_TRUE(Consumed());
}

TEST_F(ItemUseTest, TheWalnutsOfTheNewGameGoAtOnce) {
  AppInitGameState();  // three walnuts with no uses counted
  // The starting walnuts carry a use count of zero, so a single use removes entry 1. The third
  // walnut then shifts up into slot 1, which is why Items[1] is still 0 and Items[2] is empty.
  EXPECT_EQ(ItemUse(1, 0), 1);
  EXPECT_EQ(gGameState.Items[1], 0);
  EXPECT_EQ(gGameState.Items[2], ITEM_NONE);
}

TEST_F(ItemUseTest, StatusMasks) {
  r_->Status = STATUS_POISON | STATUS_STONE | STATUS_DEFEND;
  Carry(19);  // 萬能藥 removes 0x0F03
  EXPECT_EQ(ItemUse(0, 1), 1);
  EXPECT_EQ(r_->Status, STATUS_DEFEND);
  // Row 18's removal clears the poison, and the added silence is then set, leaving silence alone.
  gItemDefs[kFixture] = gItemDefs[18];
  gItemDefs[kFixture].AddStatus = STATUS_SILENCE;
  r_->Status = STATUS_POISON;
  Carry(kFixture);
  ItemUse(0, 1);
  EXPECT_EQ(r_->Status, STATUS_SILENCE);
}

TEST_F(ItemUseTest, PermanentRaisesAddAmounts) {
  struct Case {
    int id;
    int16_t CharRecord::*max;
    int before;
  } cases[] = {{47, &CharRecord::HPMax, 100}, {48, &CharRecord::MPMax, 60}, {49, &CharRecord::TPMax, 50}};
  for (const Case& c : cases) {
    // SetUp runs again for each case so that every raise starts from the same maxima and from HP
    // 40.
    SetUp();
    Carry(c.id);
    EXPECT_EQ(ItemUse(0, 1), 1) << c.id;
    EXPECT_EQ(r_->*c.max, c.before + 1) << c.id;
    EXPECT_EQ(r_->HP, 40) << c.id;
    EXPECT_TRUE(Consumed()) << c.id;
  }
}

TEST_F(ItemUseTest, SpecialItemsAreUsedButReturnZero) {
  MapSetClock(4000);
  for (int id : {ITEM_REVERSAL_LANTERN, ITEM_LUCKY_DICE}) {
    Carry(id);
    // These items are used up even though ItemUse returns 0 for them.
    EXPECT_EQ(ItemUse(0, 1), 0) << id;
    EXPECT_TRUE(Consumed()) << id;
  }
  EXPECT_EQ(MapGetClock(), 928) << "the lantern turned the field's clock";
  // ItemReversalClock works from its argument alone; the field clock is set to 2304 here and does
  // not change the results below.
  MapSetClock(2304);
  EXPECT_EQ(ItemReversalClock(4000), 928);
  EXPECT_EQ(ItemReversalClock(0), 3072);
  EXPECT_EQ(ItemReversalClock(3072), 0);
  // The return map is read from two flag bytes, low then high: 0x23 and 0x01 give 0x123. The
  // stored x and y are multiplied by 16 (5 gives 80, 7 gives 112), and the kind is passed through
  // unchanged.
  gStoryFlags[STORY_RETURN_MAP] = 0x23;
  gStoryFlags[STORY_RETURN_MAP + 1] = 0x01;
  gStoryFlags[STORY_RETURN_X] = 5;
  gStoryFlags[STORY_RETURN_Y] = 7;
  gStoryFlags[STORY_RETURN_KIND] = 2;
  const ItemWarpTarget t = ItemReturnWarp();
  EXPECT_EQ(t.map, 0x123);
  EXPECT_EQ(t.x, 80);
  EXPECT_EQ(t.y, 112);
  EXPECT_EQ(t.kind, 2);
}

// A use that applies plays effect 2; a refused one plays nothing.
TEST_F(ItemUseTest, AnAppliedUsePlaysTheFieldUseEffect) {
  TempDir dir;
  TestModeScope testMode;
  mkdir("DATA", 0777);
  mkdir("DATA/SOUND", 0777);
  WriteConstantWave(dir.path() + "/DATA/SOUND/SE/002.WAV", 0.1f, 4000);
  ASSERT_EQ(SndInit(nullptr), 1);
  struct Case {
    int id, c;
    bool plays;
  } cases[] = {{0, 1, true}, {47, 1, true}, {0, 0xFFFF, false}, {81, 1, false}};
  for (const Case& c : cases) {
    SetUp();
    // The wave is stopped before each case, so a sound left over from the previous case cannot
    // count.
    SndStopWave(0);
    Carry(c.id);
    ItemUse(0, c.c);
    EXPECT_EQ(SndIsWavePlaying(0), c.plays ? 1 : 0) << c.id;
  }
  SndRelease();
}

TEST_F(ItemUseTest, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    int id, n, c;
  } cases[] = {
      {"battle item", 20, 0, 1},
      {"weapon", 81, 0, 1},
      {"valuable", 338, 0, 1},
      {"placeholder row", 74, 0, 1},
      {"placeholder row 372", 372, 0, 1},
      {"empty entry", ITEM_NONE, 0, 1},
      {"entry past the list", 0, 64, 1},
      {"negative entry", 0, -1, 1},
      {"no character", 0, 0, 0xFFFF},
      {"character 24", 47, 0, 24},
      {"unknown item", 400, 0, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    Carry(c.id);
    // A byte-for-byte snapshot of the whole game state shows that a refused use changes nothing at
    // all, not a count, a list entry or a character's stats.
    const GameState before = gGameState;
    EXPECT_EQ(ItemUse(c.n, c.c), 0) << c.what;
    EXPECT_EQ(std::memcmp(&before, &gGameState, sizeof before), 0) << c.what;
  }
}

TEST_F(ItemUseTest, ARowThatWouldZeroAMaximumIsRefused) {
  ItemDef& d = gItemDefs[kFixture];
  d = gItemDefs[0];
  d.MPMaxMod = 0;
  Carry(kFixture);
  // A 0% max mod would leave MP with a maximum of 0, so the whole row is refused before any part
  // of it is applied: HP stays at 40 and the item is not spent.
  EXPECT_EQ(ItemApplyRelative(0, 1), 0);
  EXPECT_EQ(ItemUse(0, 1), 0);
  EXPECT_EQ(r_->MPMax, 60);
  EXPECT_EQ(r_->HP, 40);
  EXPECT_FALSE(Consumed());
  // The carried entry still names kFixture, so rewriting d changes what the next ItemUse applies.
  d = gItemDefs[47];
  d.HPMaxMod = -100;
  EXPECT_EQ(ItemUse(0, 1), 0);
  EXPECT_EQ(r_->HPMax, 100);
  d = gItemDefs[0];
  d.HPMaxMod = 1;  // any percentage from 1 up keeps a maximum
  EXPECT_EQ(ItemUse(0, 1), 1);
  // 1% of 100 is 1, which still leaves a maximum.
  EXPECT_EQ(r_->HPMax, 1);
}

}  // namespace
