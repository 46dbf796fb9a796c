// The check of what a game's source names when it is packed: every resource that an entry
// gives by its index, or that an action argument of a resource kind names, must exist.
// (Names that name nothing are refused when the source is read.)
#pragma once

#include <string>

#include "tools/qvpack/GameWriter.h"

namespace qvpack {

// False at the first reference to a resource that does not exist, with "FILE:LINE: " and
// what it names: "no sprite 3", "no path named pth_gone". -1 stands for none where an
// entry may name none (an object's sprite, mask and parent, a layer's or tile's
// background, a view's object); applies_to -1 and -2 are self and other, and from 100000
// on applies_to and a view's object are instance ids.
bool CheckReferences(const GameSource& source, std::string& error);

}  // namespace qvpack
