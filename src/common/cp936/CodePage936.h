#pragma once

#include "common/cp936/Gb18030.h"

namespace win {
// GB18030 with the two-byte codes of the system's code page 936 (MultiByteToWideChar), built once on
// first use and shared by every thread.
const Gb18030& systemGb18030();
} // namespace win
