#pragma once

#include "report/template/reporttemplate.h"

namespace report {

// A template as the designer starts one: its script in PascalScript; Arial 10 pt regular in
// the window-text colour; one A4 portrait report page with margins of 10 mm on all four sides,
// and the data page every template has.
ReportTemplate newTemplate();

} // namespace report
