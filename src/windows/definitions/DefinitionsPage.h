// The printed definitions page: each block of lines in its half of the page, a wrapped
// definition indented under its own text, the letters made smaller only when the block
// would not fit otherwise.
#pragma once

#include "core/definitions/Definitions.h"

#include <QFont>
#include <QList>
#include <QRectF>

class QPainter;

namespace vorane::definitions {

// Draws `lines` from the top of `box` on the painter's device, in `font` or, if the
// block would run past the bottom of the box, in the largest smaller size that fits.
// Each line wraps within the box (a word wider than the box is broken); the rows a
// definition wraps onto start where its text starts (the line's definitionStart). Returns
// the font drawn with. The font's size must be in pixels of the painter's device.
QFont paintBlock(QPainter &painter, const QRectF &box, const QList<PrintedLine> &lines, const QFont &font);

} // namespace vorane::definitions
