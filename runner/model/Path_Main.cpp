/*
 * Holds the paths in one global resource list and passes each request on to it, with ids used as
 * slot indexes and no checks added here.
 */
#include "runner/model/Path_Main.h"

namespace qv {

TResourceList<CPath> Paths;

namespace {
constexpr int32_t SECTION_VERSION = 800;
const std::string NEW_NAME = "__newpath";
}  // namespace

void ClearPaths() { Paths.Clear(); }

bool LoadPaths(CStream& stream) {
  return Paths.LoadSection(stream, SECTION_VERSION, [](CPath& path, CStream& block) { return path.LoadFromStream(block); });
}

bool PathExists(int32_t i) { return Paths.Exists(i); }
CPath* GetPath(int32_t i) { return Paths.Get(i); }
std::string GetPathName(int32_t i) { return Paths.Name(i); }
int32_t FindPathByName(const std::string& name) { return Paths.Find(name); }

int32_t AddPath() {
  // The callback has nothing to set up: a default CPath is already straight, closed, of precision
  // 4 and without points.
  return Paths.Append(NEW_NAME, [](CPath&) { return true; });
}

bool DeletePath(int32_t i) { return Paths.Delete(i); }
int32_t DuplicatePath(int32_t i) { return Paths.Duplicate(i, NEW_NAME); }
bool AssignPath(int32_t dest, int32_t src) { return Paths.AssignFrom(dest, src); }

}  // namespace qv
