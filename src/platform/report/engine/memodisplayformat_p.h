#pragma once

#include "report/script/memotext.h"
#include "report/template/appearance.h"

namespace report {

// A display format as a template stores it, in the form the memo text formatter takes.
DisplayFormat displayFormatOf(const MemoDisplayFormat &stored);

} // namespace report
