// The size dialog: chosen size to the grid file and to the grid window.
#include "windows/startup/FrmVerHor.h"

#include "core/startup/Globals.h"
#include "core/storage/GridFile.h"
#include "core/storage/GridLock.h"
#include "core/storage/Schema.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "windows/HandOver.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace vorane {

using ui::place;

frmVerHor::frmVerHor()
    : Data1(std::make_unique<DataControl>(schema::Parametres))
{
    setObjectName(QStringLiteral("frmVerHor"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Definition de la surface de la vorane"));
    setFixedSize(ui::tw(4170), ui::tw(1920));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    ui::setWindowBackColour(this, colours::Grey);

    Label3 = new QLabel(QStringLiteral("Chargement en cours..."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 9.75));
    place(Label3, 180, 780, 3855, 315);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frame1->setAutoFillBackground(true);
    place(Frame1, 180, 120, 3795, 1035);

    Label1 = new QLabel(QStringLiteral("Nombre de lignes verticales"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 420, 240, 2115, 195);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    place(Combo1, 2700, 240, 675, 315);
    Label2 = new QLabel(QStringLiteral("Nombre de lignes horizontales"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    place(Label2, 420, 660, 2175, 195);
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    place(Combo2, 2700, 600, 675, 315);

    cmdAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    cmdAnnuler->setObjectName(QStringLiteral("cmdAnnuler"));
    place(cmdAnnuler, 1020, 1380, 1035, 375);
    cmdFermer = new QPushButton(QStringLiteral("Charger"), this);
    cmdFermer->setObjectName(QStringLiteral("cmdFermer"));
    cmdFermer->setDefault(true);
    place(cmdFermer, 2040, 1380, 1035, 375);
    setTabOrder(cmdFermer, cmdAnnuler);
    setTabOrder(cmdAnnuler, Combo1);
    setTabOrder(Combo1, Combo2);
    ui::fitWindowFonts(this);

    Timer1 = new ui::OneShot(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &ui::OneShot::timeout, this, &frmVerHor::loadGridWindow);
    connect(cmdFermer, &QPushButton::clicked, this, &frmVerHor::loadClicked);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmVerHor::cancelClicked);

    // Load step: centre, bind the file, fill the lists, show the stored size.
    ui::centre(this);
    Data1->setDatabaseName(globals().GridFilePath);
    for (int n = schema::MinColumns; n <= schema::MaxColumns; ++n)
        Combo1->addItem(QString::number(n));
    for (int n = schema::MinRows; n <= schema::MaxRows; ++n)
        Combo2->addItem(QString::number(n));
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);
    if (Data1->open()) {
        const int columns = Combo1->findText(Data1->value(schema::ColumnsField).trimmed());
        const int rows = Combo2->findText(Data1->value(schema::RowsField).trimmed());
        if (columns >= 0)
            Combo1->setCurrentIndex(columns);
        if (rows >= 0)
            Combo2->setCurrentIndex(rows);
    }
    cmdFermer->setFocus();
}

frmVerHor::~frmVerHor() = default;

void frmVerHor::loadClicked()
{
    Frame1->hide();
    cmdFermer->hide();
    cmdAnnuler->hide();
    Label3->show();
    globals().RowCount = Combo2->currentText().toFloat();
    globals().ColumnCount = Combo1->currentText().toFloat();
    Timer1->setInterval(100);
}

void frmVerHor::loadGridWindow()
{
    Timer1->setInterval(0);
    if (const Status bound = handover::loadGridWindow(); !bound) {
        // Declined by the user: a grid another Vorane has open, already asked about.
        if (bound.code != ErrorCode::OpenDeclined)
            ui::dialogs().message(this, ui::fileErrorText(QStringLiteral("E1 "), bound.code), ui::Erreur, ui::Buttons::Ok);
        cancelClicked();
        return;
    }
    handover::setGridWindowSize(QString::number(static_cast<int>(globals().RowCount)), QString::number(static_cast<int>(globals().ColumnCount)));
    setCursor(Qt::WaitCursor);
}

void frmVerHor::cancelClicked()
{
    handover::showMenu();
    close();
}

bool frmVerHor::loading() const
{
    return Frame1->isHidden();
}

void frmVerHor::closeEvent(QCloseEvent *event)
{
    // A close request from the window system (the dialog has no close box, but Alt+F4
    // reaches it) does what "Annuler" does while choosing, and nothing while loading.
    if (event->spontaneous()) {
        if (loading()) {
            event->ignore();
            return;
        }
        handover::showMenu();
    }
    // Unloading writes the chosen size into the file's size record.
    if (const Status written = gridfile::writeSizeAndUnload(*Data1, Combo2->currentText(), Combo1->currentText()); !written)
        ui::dialogs().message(this, ui::sizeNotWrittenText(Data1->databaseName(), written), ui::Erreur, ui::Buttons::Ok);
    event->accept();
}

} // namespace vorane
