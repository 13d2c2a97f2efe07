// Laying out and drawing a printed block of definitions.
#include "windows/definitions/DefinitionsPage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace vorane::definitions {

BlockLayout::BlockLayout(const QList<PrintedLine> &lines, const QFont &font, double width, QPaintDevice *device)
{
    const double lineHeight = QFontMetricsF(font, device).lineSpacing();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const PrintedLine &line : lines) {
        auto layout = std::make_unique<QTextLayout>(line.text, font, device);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        const int start = line.definitionStart;
        double indent = 0;
        layout->beginLayout();
        for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
            row.setLineWidth(width - indent);
            row.setPosition(QPointF(indent, m_height));
            m_height += lineHeight;
            // An indent of more than half the width would leave too little room to read.
            if (row.lineNumber() == 0 && start > 0)
                indent = std::min(row.cursorToX(start), width / 2);
        }
        layout->endLayout();
        m_layouts.push_back(std::move(layout));
    }
}

BlockLayout::~BlockLayout() = default;

void BlockLayout::draw(QPainter &painter, const QPointF &topLeft) const
{
    for (const auto &layout : m_layouts)
        layout->draw(&painter, topLeft);
}

QFont paintBlock(QPainter &painter, const QRectF &box, const QList<PrintedLine> &lines, const QFont &font)
{
    QFont fitted = font;
    // Letters as typed, never joined into ligatures, so that a PDF's text can be searched.
    fitted.setStyleStrategy(QFont::PreferNoShaping);
    // The lines begin with two spaces; as much is kept free at the right of the box.
    const double width = box.width() - QFontMetricsF(font, painter.device()).horizontalAdvance(QStringLiteral("  "));
    // From the given size down, a few hundredths at a time, until the block fits.
    auto block = std::make_unique<BlockLayout>(lines, fitted, width, painter.device());
    while (block->height() > box.height() && fitted.pixelSize() > 1) {
        fitted.setPixelSize(std::max(1, std::min(fitted.pixelSize() - 1, fitted.pixelSize() * 24 / 25)));
        block = std::make_unique<BlockLayout>(lines, fitted, width, painter.device());
    }
    block->draw(painter, box.topLeft());
    return fitted;
}

} // namespace vorane::definitions
