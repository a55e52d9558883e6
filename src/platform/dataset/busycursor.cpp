/*
 * Keeps one process-wide nesting depth, so the indicator fires only when the outermost BusyCursor
 * is built and destroyed.
 */
#include "busycursor.h"

namespace {

BusyCursor::Indicator s_indicator;
int s_depth = 0;

} // namespace

void BusyCursor::setIndicator(Indicator indicator)
{
    s_indicator = std::move(indicator);
}

BusyCursor::BusyCursor()
{
    if (s_depth++ == 0 && s_indicator)
        s_indicator(true);
}

BusyCursor::~BusyCursor()
{
    if (--s_depth == 0 && s_indicator)
        s_indicator(false);
}
