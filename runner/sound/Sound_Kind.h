// How a sound plays: the kinds a sound resource stores and a sample of the sound engine
// takes.
#pragma once

#include <cstdint>

namespace qv {

enum : int32_t {
  SOUND_KIND_NORMAL = 0,      // beside everything else
  SOUND_KIND_BACKGROUND = 1,  // the one background music; a new one replaces it
  SOUND_KIND_3D = 2,          // placed in space
  SOUND_KIND_PLAYER = 3,      // the file, through the one media player
};

}  // namespace qv
