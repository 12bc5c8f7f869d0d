// The routines of the battle not built yet record that they were called (in
// the test mode's trace, as "battle <call>") so that tests can follow the
// battle's steps through them.
#pragma once

#include <string>

#include "platform/testmode.h"

inline void BattStandIn(const std::string& call) { PlatTestTrace("battle " + call); }
