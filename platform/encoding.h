// Text encodings: the game's Big5 (code page 950) and UTF-8.
#pragma once

#include <string>

// Converts UTF-8 text to Big5. False, with out untouched, when a character has
// no Big5 form or the input is not valid UTF-8.
bool PlatUtf8ToBig5(const std::string& utf8, std::string* out);
// Converts Big5 text to UTF-8. False, with out untouched, when the bytes are
// not valid Big5.
bool PlatBig5ToUtf8(const std::string& big5, std::string* out);
