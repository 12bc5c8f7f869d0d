// UTF-8 into the game's Big5 (code page 950), for the tools that author text
// in UTF-8; the other way is PlatTextToUtf8 (platform/text.h).
#pragma once

#include <string>

// Converts UTF-8 text to Big5. False, with out untouched, when a character has
// no Big5 form or the input is not valid UTF-8.
bool PlatUtf8ToBig5(const std::string& utf8, std::string* out);
