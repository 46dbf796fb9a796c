// Display names of events, keys and the mouse and other event numbers, as messages to
// the player and the game's author use them. Pure functions; unknown numbers give their
// fallback texts.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

std::string GetEventName(int32_t type, int32_t number);
std::string GetStepKindName(int32_t number);
std::string GetKeyName(int32_t key);
std::string GetMouseEventName(int32_t number);
std::string GetOtherEventName(int32_t number);

// Trigger names come from the trigger list, which installs its GetTriggerName here at
// program start (InstallSeams); until then every trigger reads as missing ("<Deleted>").
void SetTriggerNameSource(std::string (*source)(int32_t index));

// The error reporter names the event of an error through GetEventName. Done once at
// program start (InstallSeams).
void InstallEventPlaceNames();

}  // namespace qv
