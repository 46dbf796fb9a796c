/*
 * Reads the game information record into the caller's RGameInfo, field by field in stored order,
 * after checking the version.
 */
#include "runner/model/Game_Info.h"

namespace qv {

bool ReadGameInfo(CStream& stream, RGameInfo& info) {
  if (stream.ReadInteger() != 800) return false;
  // The block owns the unpacked data that s refers to, so it has to live until the last read.
  std::unique_ptr<CStream> block = stream.ReadCompressedStream();
  CStream& s = *block;
  info.color = s.ReadInteger();
  info.in_main = s.ReadBoolean();
  info.caption = s.ReadString();
  info.left = s.ReadInteger();
  info.top = s.ReadInteger();
  info.width = s.ReadInteger();
  info.height = s.ReadInteger();
  info.border = s.ReadBoolean();
  info.sizeable = s.ReadBoolean();
  info.on_top = s.ReadBoolean();
  info.pause = s.ReadBoolean();
  info.text = s.ReadStream();
  return true;
}

}  // namespace qv
