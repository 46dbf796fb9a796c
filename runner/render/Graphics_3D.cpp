#include "runner/render/Graphics_3D.h"

namespace qv {

bool Mode3D = false;
double DrawDepth = 0.0;

}  // namespace qv
