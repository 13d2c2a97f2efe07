// The Définitions window's printed page: the two half pages, the printer, and the screen view brought back.
#include "windows/definitions/FrmDef.h"

#include "core/definitions/DefinitionsModel.h"
#include "core/editor/Colours.h"
#include "core/startup/Globals.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Paper.h"
#include "ui/Seams.h"
#include "windows/definitions/DefinitionsGrid.h"
#include "windows/definitions/DefinitionsPage.h"

#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace vorane {

using ui::tw;

namespace {

QString lineBreak()
{
    return globals().LineBreak.isEmpty() ? QStringLiteral("\r\n") : globals().LineBreak;
}

} // namespace

std::pair<QList<definitions::LabelledDefinition>, QList<definitions::LabelledDefinition>> frmDef::shownRows()
{
    DBGrid1->commitOpenEdit();
    DBGrid2->commitOpenEdit();
    return {m_model1->shownRows(), m_model2->shownRows()};
}

std::pair<QString, QString> frmDef::shownBlocks(const QString &lineBreak)
{
    const auto [horizontal, vertical] = shownRows();
    return {definitions::printedBlock(horizontal, definitions::HorizontalHeading, lineBreak),
            definitions::printedBlock(vertical, definitions::VerticalHeading, lineBreak)};
}

void frmDef::setHalfPages(bool paper)
{
    for (QLabel *half : {Label10, Label11})
        ui::setColours(half, paper ? colours::White : colours::Grey, colours::Black);
}

void frmDef::setScreenControlsVisible(bool visible)
{
    for (QWidget *control : std::initializer_list<QWidget *>{cmdImprimer, cmdFermer, DBGrid1, DBGrid2, Label5, Label6, gridName})
        control->setVisible(visible);
}

void frmDef::printClicked()
{
    // A definition being typed belongs on the page.
    writeBackPending();

    // The page is the window itself with only its two half pages showing, with the texts
    // the grids show (those the file refused so far included).
    GridDocument page;
    auto [horizontal, vertical] = shownRows();
    // Each block stops at its first empty definition: the ones written after it are named
    // before anything is printed, so that none goes missing unnoticed.
    if (const QString notice = definitions::leftOutNotice(horizontal, vertical); !notice.isEmpty())
        ui::dialogs().message(this, notice, ui::Information, ui::Buttons::Ok);
    page.setDefinitions(definitions::Direction::Horizontal, std::move(horizontal));
    page.setDefinitions(definitions::Direction::Vertical, std::move(vertical));
    Label10->setText(page.printedBlock(definitions::Direction::Horizontal, lineBreak()));
    Label11->setText(page.printedBlock(definitions::Direction::Vertical, lineBreak()));
    setHalfPages(true);
    setScreenControlsVisible(false);
    setFixedSize(tw(FormWidth), tw(PageHeight));

    if (printPage(page))
        Timer1->setInterval(RestoreDelayMs);
    else
        restoreScreenView();
}

bool frmDef::printPage(const GridDocument &page)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!ui::dialogs().choosePrinter(this, printer))
        return false;
    ui::keepInsidePrintableArea(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui::dialogs().message(this, QStringLiteral("L'impression des définitions n'a pas pu commencer."), ui::Erreur, ui::Buttons::Ok);
        return false;
    }
    // Each half page's block in its half of the printable page, from top to bottom, in
    // the half page's letters at the page's scale, smaller only if the block needs it.
    // The text goes to the printer as text.
    const QRectF paper(QPointF(), QSizeF(printer.width(), printer.height()));
    const double scale = paper.width() / tw(FormWidth);
    for (QLabel *half : {Label10, Label11}) {
        painter.setPen(half->palette().color(QPalette::WindowText));
        QFont font = half->font();
        font.setPixelSize(std::max(1, int(std::lround(QFontInfo(half->font()).pixelSize() * scale))));
        const QRectF box(half == Label10 ? 0 : paper.width() / 2, 0, paper.width() / 2, paper.height());
        const auto direction = half == Label10 ? definitions::Direction::Horizontal : definitions::Direction::Vertical;
        definitions::paintBlock(painter, box, page.printedLines(direction), font);
    }
    painter.end();
    return true;
}

void frmDef::restoreScreenView()
{
    Label10->setText(QString());
    Label11->setText(QString());
    beginAction();
    note(m_model1->moveFirst());
    note(m_model2->moveFirst());
    endAction();
    followCursor(DBGrid1, m_model1);
    followCursor(DBGrid2, m_model2);
    setFixedSize(tw(FormWidth), tw(FormHeight));
    setScreenControlsVisible(true);
    setHalfPages(false);
    ui::centre(this);
    Timer1->setInterval(0);
}

} // namespace vorane
