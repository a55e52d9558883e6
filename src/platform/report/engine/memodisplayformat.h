#pragma once

#include "appearance.h"
#include "memotext.h"

namespace report {

// A display format as a template stores it, in the form the memo text formatter takes.
DisplayFormat displayFormatOf(const MemoDisplayFormat &stored);

} // namespace report
