// Laying out and drawing a printed block of definitions.
#include "windows/definitions/DefinitionsPage.h"

#include "core/definitions/Definitions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace vorane::definitions {

namespace {

using Layouts = std::vector<std::unique_ptr<QTextLayout>>;

// Wraps every line within `width` and stacks the lines from the top; returns the height
// they take. The first row of a definition starts at the left, the rows after it under
// the definition's text.
double layOut(Layouts &layouts, const QList<PrintedLine> &lines, const QFont &font, double width, QPaintDevice *device)
{
    layouts.clear();
    const double lineHeight = QFontMetricsF(font, device).lineSpacing();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    for (const PrintedLine &line : lines) {
        auto layout = std::make_unique<QTextLayout>(line.text, font, device);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        const int start = line.definitionStart;
        double indent = 0;
        layout->beginLayout();
        for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
            row.setLineWidth(width - indent);
            row.setPosition(QPointF(indent, y));
            y += lineHeight;
            // An indent of more than half the width would leave too little room to read.
            if (row.lineNumber() == 0 && start > 0)
                indent = std::min(row.cursorToX(start), width / 2);
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }
    return y;
}

} // namespace

QFont paintBlock(QPainter &painter, const QRectF &box, const QList<PrintedLine> &lines, const QFont &font)
{
    QFont fitted = font;
    // Letters as typed, never joined into ligatures, so that a PDF's text can be searched.
    fitted.setStyleStrategy(QFont::PreferNoShaping);
    // The lines begin with two spaces; as much is kept free at the right of the box.
    const double width = box.width() - QFontMetricsF(font, painter.device()).horizontalAdvance(QStringLiteral("  "));
    Layouts layouts;
    // From the given size down, a few hundredths at a time, until the block fits.
    while (layOut(layouts, lines, fitted, width, painter.device()) > box.height() && fitted.pixelSize() > 1)
        fitted.setPixelSize(std::max(1, std::min(fitted.pixelSize() - 1, fitted.pixelSize() * 24 / 25)));
    for (const auto &layout : layouts)
        layout->draw(&painter, box.topLeft());
    return fitted;
}

} // namespace vorane::definitions
