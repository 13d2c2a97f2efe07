// Lays out and draws the blank grid, the solution and the definitions on A4, in millimetres.
#include "windows/publish/GridSheet.h"

#include "core/storage/FileProblems.h"
#include "windows/definitions/DefinitionsPage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>

#ifdef Q_OS_UNIX
#endif

namespace vorane::publish {

namespace {

// The row numbers stand in a band this many cells wide left of the cells; the column
// letters in a band this many cells high above them.
constexpr double NumberBand = 0.9;
constexpr double LetterBand = 0.75;
constexpr double BlockGap = 8;   // between the grid and the definitions
constexpr double ColumnGap = 6;  // between the two definition blocks
constexpr double CaptionGap = 3;  // between the grid and its title
constexpr double CaptionLine = 5; // a line of the title and author
constexpr double LargestDefinitionPoints = 10;
constexpr double SmallestDefinitionPoints = 6;
constexpr int PdfResolution = 720;
constexpr int SvgUnitsPerMm = 10;

double unitsPerMm(const QPaintDevice &device)
{
    return device.logicalDpiX() / 25.4;
}

QRectF toDevice(const QRectF &mm, double perMm)
{
    return QRectF(mm.x() * perMm, mm.y() * perMm, mm.width() * perMm, mm.height() * perMm);
}

QFont sheetFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Letters as typed, never joined into ligatures ("fi", "fl"), so that the text of a PDF
    // is found by a search for the word as written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// A font whose em is the given height in millimetres.
QFont fontOfHeight(double millimetres, bool bold = false)
{
    return sheetFont(millimetres * 72.0 / 25.4, bold);
}

QPen pen(double millimetres, double perMm)
{
    QPen result(Qt::black, millimetres * perMm);
    result.setCapStyle(Qt::SquareCap);
    result.setJoinStyle(Qt::MiterJoin);
    return result;
}

} // namespace

GridSheet::GridSheet(SheetGrid grid, double cellMillimetres)
    : m_grid(std::move(grid))
    , m_cell(std::max(cellMillimetres, MinimumCell))
{
}

GridSheet::GridSheet(const GridDocument &document, double cellMillimetres)
    : GridSheet(document.usedPart(), cellMillimetres)
{
    setDefinitions(document.definitions(definitions::Direction::Horizontal), document.definitions(definitions::Direction::Vertical));
}

void GridSheet::setDefinitions(const QList<definitions::LabelledDefinition> &horizontal,
                               const QList<definitions::LabelledDefinition> &vertical)
{
    m_horizontal = definitions::exportedLines(horizontal, definitions::HorizontalHeading, m_grid.rows);
    m_vertical = definitions::exportedLines(vertical, definitions::VerticalHeading, m_grid.columns);
}

void GridSheet::setCaption(const QString &title, const QString &author)
{
    m_caption.clear();
    if (!title.trimmed().isEmpty())
        m_caption << title.trimmed();
    if (!author.trimmed().isEmpty())
        m_caption << author.trimmed();
}

double GridSheet::captionHeight() const
{
    return m_caption.isEmpty() ? 0 : CaptionGap + CaptionLine * m_caption.size();
}

double GridSheet::largestCell(int rows, int columns)
{
    const double width = (PageWidth - 2 * Margin) / (columns + 2 * NumberBand);
    const double height = (PageHeight - 2 * Margin) / (rows + 2 * LetterBand);
    return std::min(width, height);
}

SheetLayout GridSheet::gridPageLayout() const
{
    SheetLayout layout;
    layout.cell = std::min(m_cell, largestCell(m_grid.rows, m_grid.columns));
    // The caption under the grid stays within the margins too.
    if (captionHeight() > 0)
        layout.cell = std::min(layout.cell, (PageHeight - 2 * Margin - 2 * captionHeight()) / (m_grid.rows + 2 * LetterBand));
    const double width = m_grid.columns * layout.cell;
    const double height = m_grid.rows * layout.cell;
    layout.cells = QRectF((PageWidth - width) / 2, (PageHeight - height) / 2, width, height);
    return layout;
}

SheetLayout GridSheet::blankPageLayout() const
{
    // Font metrics of the PDF itself, so that the layout is the one the export draws.
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter writer(&scratch);
    writer.setResolution(PdfResolution);
    return blankPageLayout(writer);
}

SheetLayout GridSheet::blankPageLayout(QPaintDevice &device) const
{
    const double perMm = unitsPerMm(device);
    const double contentHeight = PageHeight - 2 * Margin;
    const double blockWidth = (PageWidth - 2 * Margin - ColumnGap) / 2;
    auto definitionsHeight = [&](double points) {
        double tallest = 0;
        for (const auto *lines : {&m_horizontal, &m_vertical})
            tallest = std::max(tallest, definitions::BlockLayout(*lines, sheetFont(points), blockWidth * perMm, &device).height());
        return tallest / perMm;
    };
    auto gridHeight = [&](double cell) { return (m_grid.rows + LetterBand) * cell + captionHeight(); };

    SheetLayout layout;
    layout.cell = std::min(m_cell, largestCell(m_grid.rows, m_grid.columns));
    // The definitions give up size first, down to a small but readable print; then the grid.
    double points = LargestDefinitionPoints;
    while (points > SmallestDefinitionPoints && gridHeight(layout.cell) + BlockGap + definitionsHeight(points) > contentHeight)
        points -= 0.5;
    double textHeight = definitionsHeight(points);
    if (gridHeight(layout.cell) + BlockGap + textHeight > contentHeight)
        layout.cell = std::max(MinimumCell, (contentHeight - BlockGap - captionHeight() - textHeight) / (m_grid.rows + LetterBand));
    // Still too long under the smallest grid: smaller letters still, rather than text past
    // the margin or off the page.
    while (points > 1 && gridHeight(layout.cell) + BlockGap + textHeight > contentHeight) {
        points -= 0.25;
        textHeight = definitionsHeight(points);
    }
    layout.definitionPoints = points;

    const double width = m_grid.columns * layout.cell;
    layout.cells = QRectF((PageWidth - width) / 2, Margin + LetterBand * layout.cell, width, m_grid.rows * layout.cell);
    const double top = layout.cells.bottom() + captionHeight() + BlockGap;
    const double height = std::max(PageHeight - Margin - top, textHeight);
    layout.horizontalBlock = QRectF(Margin, top, blockWidth, height);
    layout.verticalBlock = QRectF(Margin + blockWidth + ColumnGap, top, blockWidth, height);
    return layout;
}

void GridSheet::drawGrid(QPainter &painter, const SheetLayout &layout, bool withLetters) const
{
    const double perMm = unitsPerMm(*painter.device());
    const double cell = layout.cell;
    auto cellRect = [&](int row, int column) {
        return QRectF(layout.cells.x() + column * cell, layout.cells.y() + row * cell, cell, cell);
    };

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int row = 0; row < m_grid.rows; ++row)
        for (int column = 0; column < m_grid.columns; ++column)
            if (m_grid.isBlack(row, column))
                painter.drawRect(toDevice(cellRect(row, column), perMm));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(0.25, perMm));
    for (int row = 1; row < m_grid.rows; ++row) {
        const double y = (layout.cells.y() + row * cell) * perMm;
        painter.drawLine(QPointF(layout.cells.left() * perMm, y), QPointF(layout.cells.right() * perMm, y));
    }
    for (int column = 1; column < m_grid.columns; ++column) {
        const double x = (layout.cells.x() + column * cell) * perMm;
        painter.drawLine(QPointF(x, layout.cells.top() * perMm), QPointF(x, layout.cells.bottom() * perMm));
    }
    painter.setPen(pen(0.6, perMm));
    painter.drawRect(toDevice(layout.cells, perMm));

    // Column letters above, row numbers on the left.
    painter.setFont(fontOfHeight(0.42 * cell));
    for (int column = 0; column < m_grid.columns; ++column) {
        const QRectF band(layout.cells.x() + column * cell, layout.cells.y() - LetterBand * cell, cell, LetterBand * cell * 0.85);
        painter.drawText(toDevice(band, perMm), Qt::AlignHCenter | Qt::AlignBottom, QString(QChar(u'A' + column)));
    }
    for (int row = 0; row < m_grid.rows; ++row) {
        const QRectF band(layout.cells.x() - NumberBand * cell, layout.cells.y() + row * cell, NumberBand * cell * 0.85, cell);
        painter.drawText(toDevice(band, perMm), Qt::AlignRight | Qt::AlignVCenter, QString::number(row + 1));
    }

    if (!withLetters)
        return;
    painter.setFont(fontOfHeight(0.6 * cell, true));
    for (int row = 0; row < m_grid.rows; ++row)
        for (int column = 0; column < m_grid.columns; ++column)
            if (!m_grid.isBlack(row, column) && !m_grid.letter(row, column).isEmpty())
                painter.drawText(toDevice(cellRect(row, column), perMm), Qt::AlignCenter, m_grid.letter(row, column));
}

void GridSheet::drawCaption(QPainter &painter, const SheetLayout &layout) const
{
    if (m_caption.isEmpty())
        return;
    const double perMm = unitsPerMm(*painter.device());
    painter.setPen(Qt::black);
    double top = layout.cells.bottom() + CaptionGap;
    for (int line = 0; line < m_caption.size(); ++line) {
        painter.setFont(sheetFont(line == 0 && m_caption.size() == 2 ? 11 : 10, line == 0 && m_caption.size() == 2));
        const QRectF band(Margin, top, PageWidth - 2 * Margin, CaptionLine);
        const QString text = painter.fontMetrics().elidedText(m_caption[line], Qt::ElideRight, int(band.width() * perMm));
        painter.drawText(toDevice(band, perMm), Qt::AlignHCenter | Qt::AlignVCenter, text);
        top += CaptionLine;
    }
}

void GridSheet::drawDefinitions(QPainter &painter, const SheetLayout &layout) const
{
    const double perMm = unitsPerMm(*painter.device());
    painter.setPen(Qt::black);
    for (const auto &[lines, block] : {std::pair(&m_horizontal, layout.horizontalBlock), std::pair(&m_vertical, layout.verticalBlock)})
        definitions::BlockLayout(*lines, sheetFont(layout.definitionPoints), block.width() * perMm, painter.device())
            .draw(painter, block.topLeft() * perMm);
}

Status GridSheet::writePdf(const QString &path) const
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        writer.setTitle(QFileInfo(path).completeBaseName());
        writer.setCreator(QStringLiteral("Vorane"));
        QPainter painter;
        if (!painter.begin(&writer))
            return Status::failure(0, QStringLiteral("La page PDF n'a pas pu être préparée."));
        const SheetLayout blank = blankPageLayout(writer);
        drawGrid(painter, blank, false);
        drawCaption(painter, blank);
        drawDefinitions(painter, blank);
        writer.newPage();
        const SheetLayout solution = gridPageLayout();
        drawGrid(painter, solution, true);
        drawCaption(painter, solution);
        painter.end();
    }
    return fileproblems::writeNewFile(path, bytes); // the reason alone: the window names the file
}

Status GridSheet::writeSvg(const QString &path, bool withLetters) const
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setResolution(int(SvgUnitsPerMm * 25.4 + 0.5));
        const QSize size(int(PageWidth * SvgUnitsPerMm), int(PageHeight * SvgUnitsPerMm));
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(), size));
        svg.setTitle(QFileInfo(path).completeBaseName());
        svg.setDescription(withLetters ? QStringLiteral("Vorane : solution") : QStringLiteral("Vorane : grille vierge"));
        QPainter painter;
        if (!painter.begin(&svg))
            return Status::failure(0, QStringLiteral("L'image SVG n'a pas pu être préparée."));
        drawGrid(painter, gridPageLayout(), withLetters);
        painter.end();
    }
    return fileproblems::writeNewFile(path, bytes); // the reason alone: the window names the file
}

} // namespace vorane::publish
