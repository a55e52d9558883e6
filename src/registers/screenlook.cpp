/*
 * Builds the two screen fonts in one typeface, sized in pixels rather than points: 11 pixels for
 * windows and 13 for fields.
 */
#include "screenlook.h"

using namespace Qt::StringLiterals;

namespace ScreenLook {
namespace {

QFont tahoma(int pixels)
{
    QFont font(u"Tahoma"_s);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QFont windowFont()
{
    return tahoma(11);
}

QFont fieldFont()
{
    return tahoma(13);
}

} // namespace ScreenLook
