// The trigger list.
#pragma once

#include "runner/core/Resource_Section.h"

namespace qv {

// Which trigger slots exist. The trigger records (name, condition, moment, constant
// name) are read by the trigger class when it lands; triggers keep their name in the
// record, so the slots hold no names.
extern RResourceSlots TriggerSlots;

void ClearTriggers();
// Version 800, the count, one block per slot with "exists" and the record.
bool LoadTriggers(CStream& stream);

}  // namespace qv
