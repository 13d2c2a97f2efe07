// The main menu window and its five actions.
#include "windows/startup/FrmMenu.h"

#include "core/startup/Globals.h"
#include "core/startup/GridFolder.h"
#include "core/startup/TemplateCopy.h"
#include "core/storage/GridLock.h"
#include "ui/ImageButton.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Pictures.h"
#include "ui/Seams.h"
#include "windows/HandOver.h"
#include "windows/publish/GridExchange.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>

namespace vorane {

using ui::place;

frmMenu::frmMenu()
{
    setObjectName(QStringLiteral("frmMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Vorane"));
    setWindowIcon(QIcon(picture(Picture::WindowIcon)));
    setFixedSize(ui::tw(5445), ui::tw(6375));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    ui::setBackColour(this, colours::Grey);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    place(Frame1, 120, 60, 5175, 6195);
    ui::setBackColour(Frame1, colours::Grey);
    buildTitleBlock();

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    place(Frame2, 240, 2700, 4935, 3435);
    buildEntries();

    Dir1 = new QLabel(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setText(QDir::currentPath());
    Dir1->hide();
    // Beyond the right edge, with the window's other unseen controls.
    Dir1->move(width(), 0);

    Timer1 = new ui::OneShot(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &ui::OneShot::timeout, this, &frmMenu::removeBorders);

    ui::fitWindowFonts(this);

    // Load step: centre, then fix the globals at the first load only.
    ui::centre(this);
    globals().firstLoad(Dir1->text());
}

void frmMenu::buildTitleBlock()
{
    struct TitleLine { const char *name; int x, y, w, h; const char *text; };
    const TitleLine lines[] = {
        {"Label7", 1800, 600, 3075, 255, "Utilitaire  pour  la  création"},
        {"Label8", 2400, 960, 2175, 315, "de  voranes de mots"},
        {"Label6", 2640, 1320, 1755, 255, "croisés."},
    };
    for (const TitleLine &t : lines) {
        auto *label = new QLabel(QString::fromUtf8(t.text), Frame1);
        label->setObjectName(QLatin1String(t.name));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(ui::designFont(QStringLiteral("MS Serif"), 12));
        ui::setColours(label, colours::Grey, colours::WindowText);
        place(label, t.x, t.y, t.w, t.h);
    }
    auto *line6 = new QFrame(Frame1);
    line6->setObjectName(QStringLiteral("Line6"));
    line6->setFrameShape(QFrame::HLine);
    line6->setFrameShadow(QFrame::Plain);
    place(line6, 2580, 1800, 1920, 15);

    // The small crossword: VORANE across the third row and down the third column.
    struct Square { const char *name; int x, y; const char *text; bool black; };
    const Square squares[] = {
        {"Label15", 900, 240, "V", false},  {"Label22", 540, 600, "", false},   {"Label16", 900, 600, "O", false},
        {"Label27", 1260, 600, "", true},   {"Label9", 180, 960, "V", false},   {"Label10", 540, 960, "O", false},
        {"Label11", 900, 960, "R", false},  {"Label12", 1260, 960, "A", false}, {"Label13", 1620, 960, "N", false},
        {"Label14", 1980, 960, "E", false}, {"Label23", 540, 1320, "", false},  {"Label18", 900, 1320, "A", false},
        {"Label24", 1260, 1320, "", false}, {"Label25", 1620, 1320, "", false}, {"Label28", 1980, 1320, "", true},
        {"Label17", 900, 1680, "N", false}, {"Label26", 1260, 1680, "", false}, {"Label19", 900, 2040, "E", false},
    };
    for (const Square &s : squares) {
        auto *label = new QLabel(QLatin1String(s.text), Frame1);
        label->setObjectName(QLatin1String(s.name));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 12, true));
        ui::setColours(label, s.black ? colours::Black : colours::White, colours::Black);
        place(label, s.x, s.y, 375, 375);
    }
}

void frmMenu::buildEntries()
{
    struct Entry { Picture picture; int imageY, lineY, labelY; const char *caption; };
    const Entry entries[] = {
        {Picture::MenuNewGrid, 360, 600, 480, "Commencer une nouvelle vorane"},
        {Picture::MenuOpenGrid, 840, 1080, 960, "Ouvrir   une   vorane   existante"},
        {Picture::MenuWordSearch, 1320, 1560, 1440, "Utilitaire de recherche de mot"},
        {Picture::MenuDictionary, 1800, 2040, 1920, "Dictionnaire de longueur de mot"},
        {Picture::MenuQuit, 2760, 2940, 2760, "Quitter   le   programme"},
    };
    for (int i = 1; i <= 5; ++i) {
        const Entry &e = entries[i - 1];
        auto *image = new ui::ImageButton(Frame2);
        image->setObjectName(QStringLiteral("Image%1").arg(i));
        image->setPixmap(picture(e.picture));
        image->setCursor(Qt::PointingHandCursor);
        place(image, 360, e.imageY, 480, 480);
        Image[i] = image;

        auto *bullet = new QFrame(Frame2);
        bullet->setObjectName(QStringLiteral("Line%1").arg(i));
        ui::setBackColour(bullet, colours::DarkRed);
        bullet->setGeometry(ui::tw(960), ui::tw(e.lineY) - 1, ui::tw(1020) - ui::tw(960), 2);

        // The caption answers a click as its picture does, border and all: a caption that
        // looks like the entry but ignored a click would be a trap.
        auto *caption = new ui::ImageButton(Frame2);
        caption->setObjectName(QStringLiteral("Label%1").arg(i));
        caption->setText(QString::fromUtf8(e.caption));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption->setCursor(Qt::PointingHandCursor);
        caption->setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 9.75, true, true));
        ui::setTextColour(caption, colours::DarkRed);
        place(caption, 1080, e.labelY, 3555, 315);
        connect(caption, &ui::ImageButton::clicked, image, &ui::ImageButton::click);
        Label[i] = caption;
    }
    connect(Image[1], &ui::ImageButton::clicked, this, &frmMenu::newGrid);
    connect(Image[2], &ui::ImageButton::clicked, this, &frmMenu::openGrid);
    connect(Image[3], &ui::ImageButton::clicked, this, &frmMenu::wordSearch);
    connect(Image[4], &ui::ImageButton::clicked, this, &frmMenu::dictionary);
    connect(Image[5], &ui::ImageButton::clicked, this, &frmMenu::quit);
}

void frmMenu::clickFeedback(int image)
{
    Image[image]->setBorderStyle(1);
    Timer1->setInterval(300);
}

void frmMenu::removeBorders()
{
    for (int i = 1; i <= 5; ++i)
        Image[i]->setBorderStyle(0);
    Timer1->setInterval(0);
}

void frmMenu::newGrid()
{
    clickFeedback(1);
    const auto name = ui::dialogs().saveFileName(this, ui::GridFilter, gridDialogFolder(globals().GridFilePath));
    if (!name)
        return;
    // The template never replaces a grid another Vorane is working on.
    if (gridlock::heldElsewhere(*name)) {
        ui::dialogs().message(this,
                              QStringLiteral("« %1 » est ouverte dans un autre Vorane : elle ne peut pas être remplacée par une nouvelle vorane.")
                                  .arg(QDir::toNativeSeparators(*name)),
                              ui::Attention, ui::Buttons::Ok);
        return;
    }
    const Status copied = copyTemplate(globals().dataFile(QLatin1String(TemplateFileName)), *name);
    if (!copied) {
        ui::dialogs().message(this, ui::fileErrorText(QStringLiteral("E1 "), copied.code), ui::Erreur, ui::Buttons::Ok);
        return;
    }
    globals().GridFilePath = *name;
    handover::showSizeDialog();
    close();
}

void frmMenu::openGrid()
{
    clickFeedback(2);
    auto name = ui::dialogs().openFileName(this, ui::GridFilter, gridDialogFolder(globals().GridFilePath));
    if (!name)
        return;
    // An ipuz file typed in the dialog becomes a new grid file first, which then opens.
    if (gridexchange::isIpuz(*name)) {
        name = gridexchange::importAsNewGrid(this, *name);
        if (!name)
            return;
    }
    openPath(*name);
}

bool frmMenu::openPath(const QString &path)
{
    // The grid window checks the file as it binds it; one that is not a grid file is
    // refused there, nothing written, and the menu stays with the path it had.
    const QString previous = globals().GridFilePath;
    globals().GridFilePath = path;
    if (const Status refused = handover::loadGridWindow(); !refused) {
        globals().GridFilePath = previous;
        // A grid another Vorane has open, which the user chose not to open, has been asked about.
        if (refused.code != ErrorCode::OpenDeclined)
            ui::dialogs().message(this, ui::openErrorText(refused, path), ui::Erreur, ui::Buttons::Ok);
        return false;
    }
    handover::showWaitWindow();
    close();
    return true;
}

void frmMenu::wordSearch()
{
    clickFeedback(3);
    handover::showWordSearch();
}

void frmMenu::dictionary()
{
    clickFeedback(4);
    handover::showDictionary();
}

void frmMenu::quit()
{
    // A definition being typed is kept, as closing its window would keep it; one the file
    // refuses keeps the program open once, as it keeps its window open.
    if (!handover::definitionsLetProgramEnd())
        return;
    ui::endProgram();
}

void frmMenu::closeEvent(QCloseEvent *event)
{
    // New and Open hand over and unload the menu themselves; any other close (Alt+F4, a
    // close button some window managers draw anyway) would leave the program without a
    // window, so it is the menu's way out.
    if (event->spontaneous()) {
        event->ignore();
        quit();
        return;
    }
    event->accept();
}

} // namespace vorane
