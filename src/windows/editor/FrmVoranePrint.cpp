// The grid window's save, quit and print commands, and the screen style brought back after printing.
#include "windows/editor/FrmVorane.h"

#include "core/storage/Connection.h"
#include "core/storage/GridFile.h"
#include "core/storage/GridLock.h"
#include "core/storage/Schema.h"
#include "ui/ImageButton.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Paper.h"
#include "ui/Seams.h"
#include "windows/editor/GridCell.h"
#include "windows/HandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>

namespace vorane {

Status frmVorane::WriteCells()
{
    return writeCells(false);
}

Status frmVorane::writeCells(bool overwrite)
{
    // A file removed, replaced or made read-only since it was opened is refused by the storage.
    if (!m_grid.CellsLoaded())
        return Status::failure(ErrorCode::NoRecord, QStringLiteral("Les cases de la vorane n'ont pas été lues."));
    if (readOnly())
        return Status::failure(ErrorCode::ReadOnly,
                               QStringLiteral("Elle est ouverte en lecture seule : un autre Vorane l'avait déjà ouverte."), FileProblem::ReadOnly);
    const QStringList records = m_grid.records();
    // The save runs on the window thread: a file another program holds is given up on
    // within a frame, not waited for; the failure says so and the cells stay to be saved.
    if (Connection *file = Data2->connection())
        file->setBusyTimeout(Connection::WindowLockWaitMs);
    // All 700 records in one transaction: a failure leaves the file as it was, and so do
    // cells another program saved since this window read them, unless the user said so.
    const Status written = gridfile::writeCellRecords(*Data2, records, overwrite ? nullptr : &m_storedCells);
    if (written) {
        Label56->setText(records.last());
        m_storedCells = records;
    }
    return written;
}

void frmVorane::showSaveFailure(const Status &status)
{
    QString text = ui::fileFailureText(QStringLiteral("La vorane n'a pas été enregistrée dans"), Data2->databaseName(), status);
    if (status.problem == FileProblem::InUse)
        text += QStringLiteral("\nLes cases restent dans la fenêtre : enregistrez de nouveau quand l'autre programme aura libéré le fichier.");
    ui::dialogs().message(this, text, ui::Erreur, ui::Buttons::Ok);
}

bool frmVorane::saveCells()
{
    Status written = WriteCells();
    if (written.code == ErrorCode::CellsChangedElsewhere) {
        const QString question = QStringLiteral("Les cases de « %1 » ont été modifiées et enregistrées par un autre programme "
                                                "depuis que cette fenêtre les a lues.\n"
                                                "Les remplacer par celles de cette fenêtre ?\n(Non : ne pas enregistrer.)")
                                     .arg(QDir::toNativeSeparators(Data2->databaseName()));
        if (ui::dialogs().message(this, question, ui::Attention, ui::Buttons::YesNoCancel) != ui::Answer::Yes)
            return false;
        written = writeCells(true);
    }
    if (!written) {
        showSaveFailure(written);
        return false;
    }
    return true;
}

void frmVorane::save()
{
    for (int n = 1; n <= 4; ++n)
        image(n)->setBorderStyle(0);
    Image7->setBorderStyle(0);
    Image9->setBorderStyle(1);
    Timer3->setInterval(300);
    m_session.setModified(false);
    if (!saveCells())
        m_session.setModified(true);
}

bool frmVorane::askAndSaveBeforeClosing()
{
    if (m_session.modified() == 1) {
        const ui::Answer answer = ui::dialogs().message(this, QStringLiteral("Enregistrer avant de fermer ?"), ui::Attention,
                                                        ui::Buttons::YesNoCancel);
        if (answer == ui::Answer::Cancel)
            return false;
        // Cells that were not saved keep the grid open, still counted as changed.
        if (answer == ui::Answer::Yes && !saveCells())
            return false;
    }
    m_session.setModified(false);
    return true;
}

void frmVorane::quit()
{
    if (!askAndSaveBeforeClosing())
        return;
    close();
    handover::showMenu();
}

void frmVorane::setFurnitureVisible(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Line1, Line2, Line3, Line4, Label6, Label10, Label11, List1, List2})
        w->setVisible(visible);
    for (int n = 1; n <= 10; ++n)
        image(n)->setVisible(visible);
}

void frmVorane::setCellFont(const QFont &font)
{
    for (int i = 1; i <= cellindex::Count; ++i)
        Text2[i]->setFont(font);
}

void frmVorane::setGridLabelColours(Colour back, Colour text)
{
    for (QLabel *label : Label3)
        ui::setBackColour(label, back);
    for (QLabel *label : Label31)
        ui::setBackColour(label, back);
    for (QLabel *label : Label3)
        ui::setTextColour(label, text);
    for (QLabel *label : Label31)
        ui::setTextColour(label, text);
}

void frmVorane::applyPaperStyle()
{
    setFurnitureVisible(false);
    ui::setBackColour(this, colours::White);
    setCellFont(ui::designFont(QStringLiteral("ms serif"), 7));
    setGridLabelColours(colours::White, colours::ButtonText);
}

void frmVorane::leaveScreenState()
{
    // The focus leaves the lists before they are hidden, so that it does not fall on a
    // cell, which would select its text.
    cmdFocus->setFocus();
    for (int i = 1; i <= cellindex::Count; ++i)
        Text2[i]->deselect();
}

namespace {

// A control's font for a painter that works in the window's pixels on a device of another
// resolution (a point is more device pixels on paper than on screen).
QFont fontInWindowPixels(QFont font, const QWidget *window, const QPaintDevice *device)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * window->logicalDpiY() / device->logicalDpiY());
    return font;
}

bool drawnOnPaper(const QWidget *control, const QWidget *window)
{
    return control->isVisibleTo(window) && window->rect().intersects(control->geometry());
}

} // namespace

QRect frmVorane::printedArea() const
{
    QRect area;
    for (const QLabel *label : Label3)
        if (drawnOnPaper(label, this))
            area |= label->geometry();
    for (const QLabel *label : Label31)
        if (drawnOnPaper(label, this))
            area |= label->geometry();
    for (int i = 1; i <= cellindex::Count; ++i)
        if (drawnOnPaper(Text2[i], this))
            area |= Text2[i]->geometry();
    return area;
}

void frmVorane::paintGrid(QPainter &painter) const
{
    // The labels lie under the cells, as in the window.
    auto paintLabel = [&](const QLabel *label) {
        if (!drawnOnPaper(label, this))
            return;
        painter.fillRect(label->geometry(), label->palette().color(QPalette::Window));
        painter.setPen(label->palette().color(QPalette::WindowText));
        painter.setFont(fontInWindowPixels(label->font(), this, painter.device()));
        painter.drawText(label->geometry(), int(label->alignment()), label->text());
    };
    for (const QLabel *label : Label3)
        paintLabel(label);
    for (const QLabel *label : Label31)
        paintLabel(label);
    for (int i = 1; i <= cellindex::Count; ++i) {
        const GridCell *cell = Text2[i];
        if (!drawnOnPaper(cell, this))
            continue;
        const QRectF box = cell->geometry();
        painter.fillRect(box, cell->palette().color(cell->backgroundRole()));
        painter.setFont(fontInWindowPixels(cell->font(), this, painter.device()));
        painter.setPen(cell->palette().color(QPalette::Text));
        painter.drawText(box, int(cell->alignment()), cell->text());
        // The single border; neighbouring cells overlap by one pixel, so borders coincide.
        painter.setPen(QPen(ui::toQColor(colours::WindowText), 1));
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

bool frmVorane::printPage(QPrinter &printer)
{
    ui::keepInsidePrintableArea(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The grid drawn at its size on screen, made smaller only if the page is smaller, in
    // the middle of the page. Letters and lines go to the printer as such.
    const QRectF area = printedArea();
    const QRectF page(QPointF(), QSizeF(printer.width(), printer.height()));
    const double natural = double(printer.logicalDpiX()) / double(logicalDpiX());
    const double scale = std::min({natural, page.width() / area.width(), page.height() / area.height()});
    painter.translate(page.center());
    painter.scale(scale, scale);
    painter.translate(-area.center());
    paintGrid(painter);
    return painter.end();
}

void frmVorane::print()
{
    setCursor(Qt::ArrowCursor);
    m_session.dropTools();
    // The trace under way ends here, and its grey with it: it is no part of the grid.
    ClearMarks();
    leaveScreenState();
    applyPaperStyle();
    QPrinter printer(QPrinter::HighResolution);
    const bool printed = ui::dialogs().choosePrinter(this, printer) && printPage(printer);
    if (!printed) {
        // No message: the screen style comes back at once.
        Timer4->setInterval(1);
        return;
    }
    hide();
    Timer4->setInterval(1500);
}

void frmVorane::restoreScreenStyle()
{
    setFurnitureVisible(true);
    ui::setBackColour(this, colours::Grey);
    setCellFont(ui::designFont(QStringLiteral("ms sans serif"), 8, true));
    setGridLabelColours(colours::Grey, colours::Yellow);
    Image8->setBorderStyle(0);
    show();
    Timer4->setInterval(0);
}

} // namespace vorane
