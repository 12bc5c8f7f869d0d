// The field command menu.
#pragma once

// Draws the open command menu with its clock and money panels into
// gScreenBuf. For now there is no menu: nothing is drawn.
int MenuFieldDrawPanels();
// Opens the command menu from the player's step. For now nothing opens.
int MenuFieldOpen();
// The open menu's frame (field state 2). With no menu to show yet it closes
// at once, so that the field walks on.
int MenuFieldProcess();
// Closes the menu: the field walks again (state 1).
int MenuFieldClose();
