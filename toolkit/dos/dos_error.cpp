#include "toolkit/dos/file_exists.h"

namespace toolkit {

void ResetDosErrorState() {}

} // namespace toolkit
