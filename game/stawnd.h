// The party status window at the bottom of the field and battle screens:
// four rows of small face, name plate and HP, TP and MP bars, drawn onto the
// back surface over the 640 x 112 picture "STAWND.CGR" at (0, 378).
//
// A row's character is the party list's in slot r, or in the battle scene the
// line-up's at position r; rows 0-3. Guests (ids 6 and up) show face and name
// plate only.
#pragma once

constexpr int STAWND_ROWS = 4;
constexpr int STAWND_Y = 378;
constexpr int STAWND_W = 640;
constexpr int STAWND_H = 112;
// The x of each row.
extern const int gStawndRowX[STAWND_ROWS];

// What a row shows in battle: the party combatant's HP, TP and MP (the maxima
// stay the record's). The battle hands them over through the function put in
// here at start-up; without one the rows show the record's values.
struct StawndValues {
  int HP, TP, MP;
};
void StawndSetBattleValues(StawndValues (*values)(int r));

// Loads "STAWND.CGR" once; after a failure it is looked for again only once
// the scene has changed. 1 when it is held.
int StawndLoad();
// Frees the status window's pictures (the window and the small-face sheet).
int StawndFree();

// The window, then its four rows.
int StawndDraw();
// The 640 x 112 window at (0, 378), opaque.
int StawndDrawBase();
// Face, name plate and the three bars of the record's current values; 0 when
// party slot r holds no character.
int StawndDrawRow(int r);
// The same for line-up position r in battle: the bars show the battle's values
// of party combatant r against the character record's maxima.
int StawndDrawBattleRow(int r);
// The 64 x 64 small face of "SFACE.CGR" (DATA\FACE.PAK) at (row x, 390);
// outside battle the poison and confusion icons over it. The sheet is loaded by
// the first draw; after a failure it is looked for again only in the next scene.
int StawndDrawFace(int r);
// The name plate at (row x - 4, 458).
int StawndDrawName(int r);
// One bar 72 pixels long at full: value x 72 / maximum (0 for a maximum of 0,
// a value above the maximum draws it full) over a second bar of the second
// value, then shown (value when shown is -1) right-aligned in 4 places, in the
// alarm font when the bar is 20 pixels or shorter. 0 for an empty row or a
// guest.
int StawndDrawHp(int r, int value, int second, int shown);
int StawndDrawTp(int r, int value, int second, int shown);
int StawndDrawMp(int r, int value, int second, int shown);
// Slides the window up from the bottom over the current back surface, one
// presented frame every 33 ms, without its rows (20 frames).
int StawndSlideIn();
