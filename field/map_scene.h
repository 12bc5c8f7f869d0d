// The field scene: its state and the map events it starts.
#pragma once

// Field states the map operations set or test.
enum : int {
  FIELD_STATE_MENU = 2,
  FIELD_STATE_ARRIVED = 4,
  FIELD_STATE_RESUME = 7,
  FIELD_STATE_TRAINING = 252,
  FIELD_STATE_EVENT_BATTLE = 254,
};
extern int gFieldState;

// Runs the current map's entry event. For now no event runs.
int MapRunEntryEvent();
