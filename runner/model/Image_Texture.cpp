/*
 * Holds the one table of texture routines, built with its do-nothing defaults on the first call,
 * so it can be used before any device is installed.
 */
#include "runner/model/Image_Texture.h"

namespace qv {

RImageTextures& ImageTextures() {
  static RImageTextures textures;
  return textures;
}

}  // namespace qv
