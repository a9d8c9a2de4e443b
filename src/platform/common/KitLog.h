// The kit log's own calls within the kit (the public ones are in platform/KitSystem.h).
#pragma once

#include <string>

namespace kit {

// The log's last line ("kit shut down"): past every bound but the file's own, so that a full
// log still ends with it.
void LogLastLine(const std::string& line);

// The log back to a run that has not begun: switched off, no folder, nothing held or counted;
// the next log that opens begins afresh again.
void ResetLog();

}  // namespace kit
