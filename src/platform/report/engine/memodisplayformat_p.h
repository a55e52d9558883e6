#pragma once

#include "report/template/appearance.h"
#include "report/script/memotext.h"

namespace report {

// A display format as a template stores it, in the form the memo text formatter takes.
DisplayFormat displayFormatOf(const MemoDisplayFormat &stored);

} // namespace report
