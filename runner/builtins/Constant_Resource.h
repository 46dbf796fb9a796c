// The constants that name resources: at compile time a resource's name stands for its
// index. Installed into the compiler by start-up.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// The index of the resource of that name, tried in the order that decides which of two
// resources of one name wins: objects, sprites, sounds, backgrounds, paths, fonts, time
// lines, scripts, rooms, trigger constants; -1 when none. Exact, case-sensitive.
int32_t FindResourceIndexByName(const std::string& name);

// Makes the compiler resolve resource names with FindResourceIndexByName.
void InstallResourceNameResolver();

}  // namespace qv
