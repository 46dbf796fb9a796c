// The modes of the X server's primary output through the RandR extension: reading the
// current one, listing those the output offers, switching the output to one of them and
// back to the mode it had before the first switch. The X server keeps one colour depth
// for its whole life, so every mode has the screen's depth.
//
// Works only while SDL drives an X11 display whose server has RandR 1.2 or later and a
// primary (or first connected) output with a CRTC; Available() says so. A connection of
// its own is opened on first use and kept for the run. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Display.h"

namespace platform::gfx::xrandr {

struct OfferedMode {
  DisplaySettings settings;
  uint64_t id;  // the server's mode id
};

bool Available();

// The primary output's current mode (its CRTC's size, rotation applied, and refresh).
bool Current(DisplaySettings& settings, uint64_t* id = nullptr);

// The modes the primary output offers, in the server's order (preferred first).
std::vector<OfferedMode> Offered();

// Puts the primary output into the mode and makes the screen the size of everything that
// is shown; the first switch remembers the mode to come back to. False (nothing changed)
// when the server refuses it.
bool Apply(uint64_t id);

// Back to the mode the output had before the first switch; true when nothing was switched.
bool Restore();

}  // namespace platform::gfx::xrandr
