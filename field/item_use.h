// Using a carried item outside battle: its effect on a character or, for the
// special items, on the field (the return warp, the clock turned half a day).
#pragma once

// Uses carried entry n on character c outside battle; the entry is consumed
// when its uses run out. 1 when used, 0 when the entry is empty or its item has
// no field effect (nothing changes); a special item returns 0 though used.
int ItemUse(int n, int c);
// The special items' effects: the lucky dice warps to the return point of the
// story bytes, the reversal lantern turns the clock half a day on. 1.
int ItemUseSpecial(int n);
