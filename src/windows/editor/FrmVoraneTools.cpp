// The grid window's toolbar, its four tools, the help line and what a press, a click or an arrow does to a cell.
#include "windows/editor/FrmVorane.h"

#include "core/startup/Globals.h"
#include "ui/ImageButton.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Pictures.h"
#include "ui/Seams.h"
#include "windows/editor/GridCell.h"
#include "windows/HandOver.h"

#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>

namespace vorane {

namespace {

// Each entry gives the position handed to ui::place for a 480 by 480 button, its picture, and the
// help text shown when the pointer hovers over it.
struct ToolbarEntry {
    int x, y;
    Picture picture;
    const char *help;
};

// Image1 .. Image10, in order.
const ToolbarEntry toolbar[] = {
    {240, 420, Picture::ToolPencil, "Saisie du texte dans les cases."},
    {720, 420, Picture::ToolEraser, "Efface le texte dans les cases."},
    {1200, 420, Picture::ToolSelection, "Sélection en vue d'une recherche."},
    {1680, 420, Picture::ToolBlack, "Dessine une case en noir."},
    {2160, 420, Picture::ToolDefinitions, "Définitions des mots croisés."},
    {720, 900, Picture::ToolWordSearch, "Utilitaire de recherche de mots."},
    {240, 900, Picture::ToolDictionary, "Dictionnaire."},
    {1200, 900, Picture::ToolPrint, "Imprimer."},
    {1680, 900, Picture::ToolSave, "Enregistrement de la vorane."},
    {2160, 900, Picture::ToolQuit, "Quitter le programme."},
};

// The pointers of Image1 .. Image4.
const char *const toolPointers[] = {"iccrayon.ico", "icgomme.ico", "icgris.ico", "icnoir.ico"};

// These texts, together with every toolbar entry's help, are what the help line keeps room for in
// buildToolbar.
const char *const BackgroundHelp = "Cliquez ici pour faire disparaître l'aide.";
const char *const CountHelp = "Nombre de mots trouvés.";
const char *const PreviousHelp = "Résultat de la recherche précédente.";
const char *const ResultHelp = "Affiche le résultat de la recherche.";
const char *const PickHelp = "Sélectionnez un mot dans la liste.";

} // namespace

// Builds the ten buttons in table order and stores each one in Image1 to Image10, so image() and
// every use of those members only work after this has run.
void frmVorane::buildToolbar()
{
    // Pointers to the members let the loop below write each new button into its own member.
    std::array<ui::ImageButton **, 10> members = {&Image1, &Image2, &Image3, &Image4, &Image5,
                                                  &Image6, &Image7, &Image8, &Image9, &Image10};
    for (int n = 1; n <= 10; ++n) {
        const ToolbarEntry &entry = toolbar[n - 1];
        auto *button = new ui::ImageButton(this);
        button->setObjectName(QStringLiteral("Image%1").arg(n));
        button->setPixmap(picture(entry.picture));
        ui::place(button, entry.x, entry.y, 480, 480);
        const QString help = QString::fromUtf8(entry.help);
        connect(button, &ui::ImageButton::hovered, this, [this, help] { setHelp(help); });
        *members[n - 1] = button;
    }
    // The help line keeps room for every help text.
    QStringList helps;
    for (const char *help : {BackgroundHelp, CountHelp, PreviousHelp, ResultHelp, PickHelp})
        helps << QString::fromUtf8(help);
    for (const ToolbarEntry &entry : toolbar)
        helps << QString::fromUtf8(entry.help);
    ui::setRoomFor(Label6, helps);
    // Only the first four buttons are tools; n is captured by value, so each button passes its own
    // number to pickTool.
    for (int n = 1; n <= 4; ++n)
        connect(image(n), &ui::ImageButton::clicked, this, [this, n] { pickTool(n); });
    connect(Image5, &ui::ImageButton::clicked, this, &frmVorane::openDefinitions);
    connect(Image6, &ui::ImageButton::clicked, this, &frmVorane::openWordSearch);
    connect(Image7, &ui::ImageButton::clicked, this, &frmVorane::openDictionary);
    connect(Image8, &ui::ImageButton::clicked, this, &frmVorane::print);
    connect(Image9, &ui::ImageButton::clicked, this, &frmVorane::save);
    connect(Image10, &ui::ImageButton::clicked, this, &frmVorane::quit);
}

// Takes n from 1 to 10, with no range check; for example image(3) is Image3. The members are read
// at call time, so before buildToolbar every entry is whatever the members held then.
ui::ImageButton *frmVorane::image(int n) const
{
    const std::array<ui::ImageButton *, 10> images = {Image1, Image2, Image3, Image4, Image5,
                                                      Image6, Image7, Image8, Image9, Image10};
    return images[n - 1];
}

QCursor frmVorane::pointer(const char *fileName) const
{
    return ui::pointerFromFile(globals().dataFile(QLatin1String(fileName)));
}

void frmVorane::setHelp(const QString &text)
{
    Label6->setText(text);
}

// Takes n from 1 to 4, because toolPointers has four entries: the picked button gets border 1, the
// other three and Image7 get 0. The session decides from the tool whether the selection help
// dialog is shown.
void frmVorane::pickTool(int n)
{
    setCursor(pointer(toolPointers[n - 1]));
    for (int other = 1; other <= 4; ++other)
        image(other)->setBorderStyle(other == n ? 1 : 0);
    Image7->setBorderStyle(0);
    const bool showHelp = m_session.pickTool(static_cast<Tool>(n));
    // Button 2 is the eraser entry in the toolbar table.
    if (n == 2)
        cmdFocus->setFocus();
    if (showHelp)
        showSelectionHelp();
}

void frmVorane::showSelectionHelp()
{
    const QString &br = globals().LineBreak;
    const QString text = QStringLiteral("Cette case permet une recherche automatique de mot:") + br + br
        + QStringLiteral("Cliquez sur la 1ere lettre du mot recherché, étendre la sélection à l'ensemble du mot,") + br
        + QStringLiteral("puis, cliquez sur la dernière lettre du mot. Une liste vous est proposée:") + br
        + QStringLiteral("cliquez sur le mot qui vous semble le mieux approprié à la vorane.Ce dernier ira") + br
        + QStringLiteral("s'inscrire automatiquement dans le cases.");
    ui::dialogs().message(this, text, ui::Information, ui::Buttons::Ok);
}

// Unlike openWordSearch, this drops the tools and puts back the arrow pointer. Timer3 gets the
// same 300 interval that save and the other open commands set; removeHighlight sets it back to 0.
void frmVorane::openDefinitions()
{
    setCursor(Qt::ArrowCursor);
    for (int n = 1; n <= 4; ++n)
        image(n)->setBorderStyle(0);
    Image7->setBorderStyle(0);
    Image5->setBorderStyle(0);
    m_session.dropTools();
    // The definitions window belongs to one grid: shown for this one, it leaves any other first.
    handover::showDefinitions(globals().GridFilePath);
    Timer3->setInterval(300);
}

void frmVorane::openWordSearch()
{
    // The tool flags stay: a press still erases or paints black after coming back.
    setCursor(Qt::ArrowCursor);
    for (int n = 1; n <= 4; ++n)
        image(n)->setBorderStyle(0);
    Image6->setBorderStyle(1);
    Image7->setBorderStyle(0);
    handover::showWordSearch();
    Timer3->setInterval(300);
}

void frmVorane::openDictionary()
{
    // The pointer stays as it was until the next activation.
    for (int n = 1; n <= 4; ++n)
        image(n)->setBorderStyle(0);
    Image7->setBorderStyle(1);
    Timer3->setInterval(300);
    m_session.dropTools();
    handover::showDictionary();
}

// Clears the raised borders that openWordSearch, openDictionary and save put on Image6, Image7 and
// Image9, and stops Timer3 by setting its interval to 0.
void frmVorane::removeHighlight()
{
    Image6->setBorderStyle(0);
    Image7->setBorderStyle(0);
    Image9->setBorderStyle(0);
    Timer3->setInterval(0);
}

// Any click counts as a change to the grid; the cell index is not used.
void frmVorane::clickCell(int)
{
    m_session.setModified(true);
}

// A trace still under way is completed before a new trace starts at this cell's centre, given in
// global coordinates, and the grid is marked as changed whatever the tool.
void frmVorane::pressCell(int index)
{
    m_session.run().SelectedCells.clear();
    showSelectedCells();
    // The run searched from the keys no longer takes a word: it stops showing.
    if (m_session.keyRunShown())
        ClearMarks();
    if (m_session.tracing())
        completeRun();
    // With the selection armed, the trace starts where the run was pressed.
    m_session.startTrace(Text2[index]->mapToGlobal(QPointF(Text2[index]->rect().center())));
    m_session.setModified(true);
    // The erase and black checks are separate, so if both modes were 1 the cell would be erased
    // and then painted black.
    if (EraseMode() == 1) {
        m_session.erase(index);
        cmdFocus->setFocus();
    }
    if (BlackMode() == 1) {
        m_session.paintBlack(index);
        cmdFocus->setFocus();
    }
}

// Cells are numbered from 1, 25 to a row, row by row. Right and Left cross row ends: with 2 rows,
// Right from 25 goes to 26 and Left from 26 goes to 25. Down stops at the last row: with 10 rows,
// 225 goes to 250, but 226 does not move.
void frmVorane::arrowKey(int index, int key)
{
    const int rows = m_session.rows();
    // Stays 0 when no case applies, and only a target that cellindex::valid accepts is focused.
    int target = 0;
    if (key == Qt::Key_Up && index > 25)
        target = index - 25;
    else if (key == Qt::Key_Down && index <= 25 * (rows - 1))
        target = index + 25;
    else if (key == Qt::Key_Right && index < 25 * rows)
        target = index + 1;
    else if (key == Qt::Key_Left && index > 1)
        target = index - 1;
    // A hidden cell cannot take the focus: it stays where it is.
    if (cellindex::valid(target) && !Text2[target]->isHidden())
        Text2[target]->setFocus();
}

// childAt returns null over the window's bare background, which also shows the background help.
void frmVorane::mouseMoveEvent(QMouseEvent *event)
{
    // The window's own background, the frame lines included; not the grid's labels.
    QWidget *under = childAt(event->position().toPoint());
    if (!under || under == Line1 || under == Line2 || under == Line3 || under == Line4)
        setHelp(QString::fromUtf8(BackgroundHelp));
    QWidget::mouseMoveEvent(event);
}

// Cell key events come first, because buildKeys installs this filter on every cell. For the other
// watched objects, an Enter or a move sets that object's help text, and a release on the help line
// hides it.
bool frmVorane::eventFilter(QObject *watched, QEvent *event)
{
    if (cellKeyEvent(watched, event))
        return true;
    const bool move = event->type() == QEvent::MouseMove || event->type() == QEvent::Enter;
    if (move && watched == Label10)
        setHelp(QString::fromUtf8(CountHelp));
    else if (move && watched == Label11)
        setHelp(QString::fromUtf8(PreviousHelp));
    else if (move && watched == List1->viewport())
        setHelp(QString::fromUtf8(ResultHelp));
    else if (move && watched == List2->viewport())
        setHelp(QString::fromUtf8(PreviousHelp));
    else if (watched == Label6 && event->type() == QEvent::MouseButtonRelease)
        Label6->hide();
    // Only cellKeyEvent consumes events here; everything else still reaches the watched object.
    return QWidget::eventFilter(watched, event);
}

} // namespace vorane
