#pragma once

// Gives memory the process has freed back to the system (the periodic memory optimisation of the
// settings page).
namespace MemoryTrim {
void releaseFreedMemory();
} // namespace MemoryTrim
