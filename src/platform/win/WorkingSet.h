#pragma once

namespace win {
// Asks the system to remove as many pages as it can from the working set of this process (both limits
// at the all-ones size). The pages stay allocated and come back on the next touch. False when the
// system refuses.
bool trimWorkingSet();
} // namespace win
