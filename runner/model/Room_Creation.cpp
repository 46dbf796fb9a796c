/*
 * Builds the place texts that name a creation code in error reports, and compiles such a code with
 * its place set behind the error heading.
 */
#include "runner/model/Room_Creation.h"

#include "runner/model/Room_Main.h"
#include "runner/script/Code_Error.h"

namespace qv {

std::string RoomCreationCodePlace(int32_t room) { return "creation code of room " + GetRoomName(room); }

std::string InstanceCreationCodePlace(int32_t id, int32_t room) {
  return "creation code for instance " + std::to_string(id) + " in room " + GetRoomName(room);
}

bool CompileCreationCode(CCode& code, const std::string& place) {
  return CompileReportingError(code, "COMPILATION ERROR in " + place, false);
}

}  // namespace qv
