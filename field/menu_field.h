// The field command menu.
#pragma once

// Draws the open command menu with its clock and money panels into
// gScreenBuf. For now there is no menu: nothing is drawn.
int MenuFieldDrawPanels();
// Opens the command menu from the player's step. For now nothing opens.
int MenuFieldOpen();
