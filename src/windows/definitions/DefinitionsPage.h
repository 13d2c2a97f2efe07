// The printed definitions: each block of lines in its place on the page, a wrapped
// definition indented under its own text, the letters made smaller only when the block
// would not fit otherwise. The definitions window prints with it, and the export lays out
// its definitions the same way.
#pragma once

#include "core/definitions/Definitions.h"

#include <QFont>
#include <QList>
#include <QRectF>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;

namespace vorane::definitions {

// A block of lines laid out within `width` device units, stacked from y = 0. Each line
// wraps within the width (a word wider than it is broken); the rows a definition wraps
// onto start where its text starts (the line's definitionStart), at most half the width in.
class BlockLayout {
public:
    BlockLayout(const QList<PrintedLine> &lines, const QFont &font, double width, QPaintDevice *device);
    ~BlockLayout();
    BlockLayout(const BlockLayout &) = delete;
    BlockLayout &operator=(const BlockLayout &) = delete;

    // The height the lines take, in device units.
    double height() const { return m_height; }
    void draw(QPainter &painter, const QPointF &topLeft) const;

private:
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    double m_height = 0;
};

// Draws `lines` from the top of `box` on the painter's device, in `font` or, if the
// block would run past the bottom of the box, in the largest smaller size that fits.
// Returns the font drawn with. The font's size must be in pixels of the painter's device.
QFont paintBlock(QPainter &painter, const QRectF &box, const QList<PrintedLine> &lines, const QFont &font);

} // namespace vorane::definitions
