// The names of the keys and pad buttons the options screen shows, as
// Shift-JIS text: one row per scan code that has a name (the others have the
// empty name), and one per button bit.
#include "media/input_names.h"

// Rows run in ascending scan-code order from 1 to 221, with each code at most once, so every code
// fits the uint8_t field. Codes without a name have no row at all. Some names ("@", ":", "_")
// appear under two different codes. The Ctrl, Alt and Control names are split into two literals
// because a hex escape swallows every hex digit that follows it: written as one literal, the C or
// A would become part of the escape. S and W are not hex digits, so the Shift and Windows names
// can stay whole.
const InpKeyNameRow kInpKeyNameRows[] = {
    {1, "ESC"},
    {2, "1"},
    {3, "2"},
    {4, "3"},
    {5, "4"},
    {6, "5"},
    {7, "6"},
    {8, "7"},
    {9, "8"},
    {10, "9"},
    {11, "0"},
    {12, "-"},
    {13, "="},
    {14, "BS"},
    {15, "TAB"},
    {16, "Q"},
    {17, "W"},
    {18, "E"},
    {19, "R"},
    {20, "T"},
    {21, "Y"},
    {22, "U"},
    {23, "I"},
    {24, "O"},
    {25, "P"},
    {26, "@"},
    {27, "["},
    {28, "Enter"},
    {29,
     "\x8D\xB6"
     "Ctrl"},  // 左Ctrl
    {30, "A"},
    {31, "S"},
    {32, "D"},
    {33, "F"},
    {34, "G"},
    {35, "H"},
    {36, "J"},
    {37, "K"},
    {38, "L"},
    {39, ";"},
    {40, ":"},
    {41, "]"},
    {42, "\x8D\xB6Shift"},  // 左Shift
    {43, "_"},
    {44, "Z"},
    {45, "X"},
    {46, "C"},
    {47, "V"},
    {48, "B"},
    {49, "N"},
    {50, "M"},
    {51, ","},
    {52, "."},
    {53, "/"},
    {54, "\x89\x45Shift"},  // 右Shift
    {55, "NumPad*"},
    {56,
     "\x8D\xB6"
     "Alt"},  // 左Alt
    {57, "Space"},
    {58, "Caps"},
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {69, "NumLock"},
    {70, "Scroll"},
    {71, "NumPad7"},
    {72, "NumPad8"},
    {73, "NumPad9"},
    {74, "NumPad-"},
    {75, "NumPad4"},
    {76, "NumPad5"},
    {77, "NumPad6"},
    {78, "NumPad+"},
    {79, "NumPad1"},
    {80, "NumPad2"},
    {81, "NumPad3"},
    {82, "NumPad0"},
    {83, "NumPad."},
    {87, "F11"},
    {88, "F12"},
    {100, "F13"},
    {101, "F14"},
    {102, "F15"},
    {112, "\x83\x4A\x83\x69"},          // カナ
    {121, "\x95\xCF\x8A\xB7"},          // 変換
    {123, "\x96\xB3\x95\xCF\x8A\xB7"},  // 無変換
    {125, "\\"},
    {141, "NumPad="},
    {144, "^"},
    {145, "@"},
    {146, ":"},
    {147, "_"},
    {148, "\x8A\xBF\x8E\x9A"},  // 漢字
    {149, "STOP"},
    {150, "AX"},
    {151, "J3100"},
    {156, "NumPad Enter"},
    {157,
     "\x89\x45"
     "Control"},  // 右Control
    {179, "NumPad,"},
    {181, "NumPad/"},
    {183, "SysRq"},
    {184,
     "\x89\x45"
     "Alt"},  // 右Alt
    {199, "Home"},
    {200, "UP"},
    {201, "PageUp"},
    {203, "LEFT"},
    {205, "RIGHT"},
    {207, "End"},
    {208, "DOWN"},
    {209, "PageDown"},
    {210, "Insert"},
    {211, "Delete"},
    {219, "\x8D\xB6Windows"},  // 左Windows
    {220, "\x89\x45Windows"},  // 右Windows
    {221, "AppMenu"},
};

// The header declares the array without a bound, so other files cannot take its sizeof. This count
// is worked out here, where all 120 rows are known, and is how they learn the length. These const
// definitions have external linkage only because the included header declares them extern first;
// without that include they would be internal to this file and fail to link.
const int kInpKeyNameRowCount = static_cast<int>(sizeof kInpKeyNameRows / sizeof kInpKeyNameRows[0]);

// Indexed directly by button bit number, 0 to 31, one name per bit of a 32-bit mask. Every entry
// shares the same first six Shift-JIS bytes and differs only in its suffix. The suffix is two
// bytes for entries 0 to 8 and four bytes for entries 9 to 31.
const char* const kInpJoyButtonNames[32] = {
    "\x83\x7B\x83\x5E\x83\x93\x82\x60",          // ボタンＡ
    "\x83\x7B\x83\x5E\x83\x93\x82\x61",          // ボタンＢ
    "\x83\x7B\x83\x5E\x83\x93\x82\x62",          // ボタンＣ
    "\x83\x7B\x83\x5E\x83\x93\x82\x77",          // ボタンＸ
    "\x83\x7B\x83\x5E\x83\x93\x82\x78",          // ボタンＹ
    "\x83\x7B\x83\x5E\x83\x93\x82\x79",          // ボタンＺ
    "\x83\x7B\x83\x5E\x83\x93\x82\x56",          // ボタン７
    "\x83\x7B\x83\x5E\x83\x93\x82\x57",          // ボタン８
    "\x83\x7B\x83\x5E\x83\x93\x82\x58",          // ボタン９
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x4F",  // ボタン１０
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x50",  // ボタン１１
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x51",  // ボタン１２
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x52",  // ボタン１３
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x53",  // ボタン１４
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x54",  // ボタン１５
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x55",  // ボタン１６
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x56",  // ボタン１７
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x57",  // ボタン１８
    "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x58",  // ボタン１９
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x4F",  // ボタン２０
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x50",  // ボタン２１
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x51",  // ボタン２２
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x52",  // ボタン２３
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x53",  // ボタン２４
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x54",  // ボタン２５
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x55",  // ボタン２６
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x56",  // ボタン２７
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x57",  // ボタン２８
    "\x83\x7B\x83\x5E\x83\x93\x82\x51\x82\x58",  // ボタン２９
    "\x83\x7B\x83\x5E\x83\x93\x82\x52\x82\x4F",  // ボタン３０
    "\x83\x7B\x83\x5E\x83\x93\x82\x52\x82\x50",  // ボタン３１
    "\x83\x7B\x83\x5E\x83\x93\x82\x52\x82\x51",  // ボタン３２
};
