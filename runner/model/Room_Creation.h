// The creation codes of rooms and of the instances placed in them: the places they are
// reported with, and their compilation (the room start runs them; the packer compiles
// them to check a game's code).
#pragma once

#include <cstdint>
#include <string>

namespace qv {

class CCode;

// "creation code of room NAME" and "creation code for instance ID in room NAME".
std::string RoomCreationCodePlace(int32_t room);
std::string InstanceCreationCodePlace(int32_t id, int32_t room);
// Compiles a creation code (made as statements); a failure is reported, not fatal, as
// "COMPILATION ERROR in " + place + CR + the compile error, and gives false.
bool CompileCreationCode(CCode& code, const std::string& place);

}  // namespace qv
