// What each combatant receives from the current action, computed before its
// script plays; the script shows it and the end of the action applies it.
#pragma once

#include <cstdint>

struct ReceiveStatus {
  int32_t Pending;     // 1 when the record is to be applied
  int32_t LuckHalved;  // 1 when the target's Luck halved the damage
  int32_t RHP, RHPMax;
  int16_t RTP, RTPMax, RMP, RMPMax;
  uint16_t RAddStatus;
  uint16_t RSubStatus;
  int16_t RAttack, RDefence, RPower, RAgility, RMind, RSpirit, RLuck;
  int32_t RClass[5];
};
// By party slot and by enemy slot.
extern ReceiveStatus PReceiveStatus[4];
extern ReceiveStatus EReceiveStatus[6];
// 1 after a critical attack, until phase 4 has started its zoom flash.
extern int gBattCritical;
