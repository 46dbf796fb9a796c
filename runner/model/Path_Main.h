// The path list: the paths of the game data and those made at run time, by id.
#pragma once

#include <cstdint>
#include <string>

#include "runner/model/Path_Class.h"
#include "runner/support/Resource_Section.h"

namespace qv {

// Slot i holds path i (null when deleted or never stored) and its name.
extern TResourceList<CPath> Paths;

void ClearPaths();
// The game-data section: version 800, the count, one compressed block per slot with the
// exists flag, the name and the path's record (version 530). A record that fails makes
// the whole load fail.
bool LoadPaths(CStream& stream);

inline int32_t PathCount() { return Paths.Count(); }
bool PathExists(int32_t i);
CPath* GetPath(int32_t i);
// "<undefined>" when the path does not exist.
std::string GetPathName(int32_t i);
int32_t FindPathByName(const std::string& name);

// A new empty path named "__newpath" + its id; the id.
int32_t AddPath();
// False unless path i exists; frees it and empties its slot and name.
bool DeletePath(int32_t i);
// An appended copy named "__newpath" + its id; -1 when path i does not exist.
int32_t DuplicatePath(int32_t i);
// False unless path src exists and 0 <= dest < PathCount(); an empty dest slot gets a
// new path first; then dest becomes a copy of src (its name kept).
bool AssignPath(int32_t dest, int32_t src);

}  // namespace qv
