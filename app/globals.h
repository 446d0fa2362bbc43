#pragma once
// The process-wide values the launch fills (core/process_values.h), and their reset.
#include "core/process_values.h"

// Puts every process value back to its value at load, releasing the animations (tests and hosts
// between runs; a real process launches once).
void resetAppGlobals();
