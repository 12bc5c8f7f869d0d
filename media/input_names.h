// The key and pad-button name tables of the input module (Shift-JIS text).
#pragma once

#include <cstdint>

struct InpKeyNameRow {
  uint8_t code;  // keyboard scan code
  const char* name;
};
extern const InpKeyNameRow kInpKeyNameRows[];
extern const int kInpKeyNameRowCount;

// By button bit number.
extern const char* const kInpJoyButtonNames[32];
