// The file existence test and the toolkit's error word.
#pragma once

#include <cstdint>

#include "toolkit/text.h"

namespace toolkit {

// -1 when a file (of any attributes) matches the name, 0 when none does or
// the test failed; the reason is then in the error word.
int16_t FileExists(Text& name);

int16_t DosErrorPending();
int16_t DosErrorCode();
void SetDosErrorCode(int16_t& code);

// Puts the error word, the critical-error flag and the saved handler back
// to their start values (program start, and between tests).
void ResetDosErrorState();

} // namespace toolkit
