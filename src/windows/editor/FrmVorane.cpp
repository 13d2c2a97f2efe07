// The grid window: its controls, the load, cell-load, layout and activation steps, and its unload.
#include "windows/editor/FrmVorane.h"

#include "core/startup/Globals.h"
#include "core/storage/GridFile.h"
#include "core/storage/GridLock.h"
#include "core/storage/Schema.h"
#include "core/words/PatternMatcher.h"
#include "core/words/WordListModel.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Pictures.h"
#include "ui/Seams.h"
#include "ui/WindowCommands.h"
#include "windows/editor/GridCell.h"
#include "windows/editor/ResultListView.h"
#include "windows/HandOver.h"
#include "windows/check/GridChecking.h"
#include "windows/fill/GridFilling.h"
#include "windows/publish/GridExchange.h"
#include "windows/publish/GridPublishing.h"
#include "windows/words/DictionaryAccess.h"
#include "windows/words/OwnWordsActions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QWindow>

namespace vorane {

using ui::place;

namespace {

constexpr int LoadWidth = 4065;
constexpr int LoadHeight = 4455;
constexpr int LaidOutHeight = 7470;
// The window sizes count the border and the caption; the client area is this much smaller,
// so that what stands at 9420 twips or more lies beyond the right edge at every width.
constexpr int FrameWidth = 90;
constexpr int FrameHeight = 375;

QSize clientSize(int width, int height)
{
    return QSize(ui::tw(width - FrameWidth), ui::tw(height - FrameHeight));
}

// Up to 15 columns the window grows by 250 twips a column, from 15 on by the cell pitch.
int widthForColumns(int columns)
{
    if (columns <= 15)
        return 5050 + 250 * (columns - 7);
    return 7050 + 240 * (columns - 15);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

frmVorane::frmVorane()
    : Data1(std::make_unique<DataControl>(schema::Parametres))
    , Data2(std::make_unique<DataControl>(schema::Cases))
{
    setObjectName(QStringLiteral("frmVorane"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(picture(Picture::WindowIcon)));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    ui::setBackColour(this, colours::Grey);
    setMouseTracking(true);
    setFixedSize(clientSize(LoadWidth, LoadHeight));

    // The controls, in the order of the design.
    buildCells();
    buildFurniture();
    buildToolbar();
    buildLists();
    buildHiddenControls();
    setFocusOrder();
    buildKeys();
    // The commands beside the controls, keys and background menu; each feature adds its own.
    m_commands = new ui::WindowCommands(this);
    new GridPublishing(this, [this] { return document(); }, *m_commands);
    new GridExchange(this, *m_commands);
    m_filling = new GridFilling(this, m_session, *m_commands, [this](auto use) {
        if (m_dictionary)
            m_dictionary->whenReady([use](const std::shared_ptr<const WordSource> &words) { use(words); });
    });
    connect(m_filling, &GridFilling::finished, this, [this](fill::Result result) {
        if (result == fill::Result::Filled)
            relistAfterFill();
    });
    m_ownWords = new GridOwnWords(this, m_session, *m_commands,
                                  [this] { return m_dictionary ? m_dictionary->words() : std::shared_ptr<const WordSource>(); });
    ownwordsactions::giveDropMenu(this, List1, m_results);

    m_checking = new GridChecking(
        this, m_session, *m_commands,
        [this](auto use) {
            if (m_dictionary)
                m_dictionary->whenLoaded([use](const std::shared_ptr<const WordSource> &words) { use(words); });
        },
        [this](int index, gridcheck::Fault fault, const QString &why) { Text2[index]->showFault(fault, why); },
        [this](const runs::Run &run) {
            if (!run.cells.empty())
                searchRunThrough(run.cells.front(), run.direction);
        });

    m_session.onCellChanged = [this](int index) { Text2[index]->showCell(m_session.grid().cell(index)); };
    m_session.onCellsChanged = [this](const std::vector<int> &cells) {
        m_checking->cellsChanged(cells);
        followList();
    };
    // Nothing on screen shows the changed flag; whoever reads it hears it change.
    m_session.onModifiedChanged = [this] { emit modifiedChanged(); };

    // Coming back from another window of the program counts as an activation; coming
    // back from another application, or from a message box, does not.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        if (now && now == windowHandle())
            return;
        m_comingFromOurWindow = false;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (now && top != this && top->windowHandle() == now)
                m_comingFromOurWindow = ui::isProgramWindow(top) && !qobject_cast<QDialog *>(top);
    });

    // One size of type for the window; the controls at 9420 twips or more lie beyond the
    // right edge at every width.
    ui::fitWindowFonts(this, ui::tw(9420));

    // Load step: centre for the load size, caption, bind the files, arm the two steps.
    ui::centre(this);
    setWindowTitle(globals().GridFilePath);
    bindFiles();
    if (m_bindStatus) {
        Timer1->setInterval(4000);
        Timer2->setInterval(150);
    }
}

frmVorane::~frmVorane() = default;

void frmVorane::buildCells()
{
    const QFont cellFont = ui::designFont(QStringLiteral("Lucida Console"), 8.25, true);
    for (int i = 1; i <= cellindex::Count; ++i) {
        auto *cell = new GridCell(i, this);
        cell->setFont(cellFont);
        place(cell, 3120 + 240 * (cellindex::columnOf(i) - 1), 180 + 240 * (cellindex::rowOf(i) - 1), 255, 255);
        connect(cell, &GridCell::pressed, this, [this](int index) { pressCell(index); });
        connect(cell, &GridCell::clicked, this, &frmVorane::clickCell);
        connect(cell, &GridCell::moved, this, &frmVorane::traceAt);
        connect(cell, &GridCell::arrowKey, this, &frmVorane::arrowKey);
        connect(cell, &GridCell::edited, this, [this](int index, const QString &text) {
            // Any change the user makes to a cell counts as a change of the grid.
            m_session.typeText(index, text);
        });
        Text2[i] = cell;
    }
    for (int k = 0; k < cellindex::Rows; ++k) {
        QLabel *label = makeLabel(this, QStringLiteral("Label3_%1").arg(k), QString::number(k + 1));
        place(label, 2880, 240 + 240 * k, 255, 195);
        Label3[k] = label;
    }
    for (int k = 0; k < cellindex::Columns; ++k) {
        QLabel *label = makeLabel(this, QStringLiteral("Label31_%1").arg(k), QString(QChar(u'A' + k)));
        place(label, 3120 + 240 * k, 0, 255, 195);
        Label31[k] = label;
    }
    for (QLabel *label : Label3)
        label->setAlignment(Qt::AlignCenter);
    for (QLabel *label : Label31)
        label->setAlignment(Qt::AlignCenter);
    const QFont labelFont = ui::designFont(QStringLiteral("Lucida Console"), 8.25, true);
    for (QLabel *label : Label3)
        label->setFont(labelFont);
    for (QLabel *label : Label31)
        label->setFont(labelFont);
    for (QLabel *label : Label3)
        ui::setTextColour(label, colours::Yellow);
    for (QLabel *label : Label31)
        ui::setTextColour(label, colours::Yellow);
    // Labels lie under the cells they touch, so the cells' borders stay whole.
    for (QLabel *label : Label3)
        label->lower();
    for (QLabel *label : Label31)
        label->lower();
}

void frmVorane::buildFurniture()
{
    // The help line.
    Label6 = makeLabel(this, QStringLiteral("Label6"), QString());
    Label6->setAlignment(Qt::AlignCenter);
    ui::setColours(Label6, colours::Grey, colours::WindowText);
    place(Label6, 0, 60, 2895, 195);
    Label6->installEventFilter(this);

    // The white frame round the toolbar.
    auto line = [this](const char *name, int x1, int y1, int x2, int y2) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        ui::setBackColour(frame, colours::White);
        frame->setGeometry(ui::tw(x1), ui::tw(y1), ui::tw(x2) - ui::tw(x1) + 1, ui::tw(y2) - ui::tw(y1) + 1);
        // A move over a line reaches the window only from a control that follows the mouse.
        frame->setMouseTracking(true);
        return frame;
    };
    Line1 = line("Line1", 180, 360, 2700, 360);
    Line2 = line("Line2", 180, 1440, 2700, 1440);
    Line3 = line("Line3", 180, 360, 180, 1440);
    Line4 = line("Line4", 2700, 360, 2700, 1440);
}

void frmVorane::buildLists()
{
    auto countLabel = [this](const char *name, int top, int width) {
        QLabel *label = makeLabel(this, QLatin1String(name), QString());
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        ui::setColours(label, colours::Grey, colours::Magenta);
        place(label, 120, top, width, 255);
        // Room for the counts of the longest columns (tens of thousands of words).
        ui::setRoomFor(label, {countCaption(99999)});
        label->setMouseTracking(true);
        label->installEventFilter(this);
        return label;
    };
    auto wordList = [this](const char *name, int top, WordListModel *model) {
        auto *list = new ResultListView(this);
        list->setObjectName(QLatin1String(name));
        list->setModel(model);
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        ui::setColours(list, colours::WindowBackground, colours::Blue);
        ui::setColours(list->viewport(), colours::WindowBackground, colours::Blue);
        place(list, 120, top, 2595, 2400);
        list->setMouseTracking(true);
        list->viewport()->setMouseTracking(true);
        list->viewport()->installEventFilter(this);
        return list;
    };
    m_results = new WordListModel(this);
    m_previousResults = new WordListModel(this);
    Label10 = countLabel("Label10", 1560, 915);
    ResultListView *results = wordList("List1", 1800, m_results);
    List1 = results;
    Label11 = countLabel("Label11", 4260, 975);
    List2 = wordList("List2", 4500, m_previousResults);

    // A click on a word, or a change of the current word by the keyboard, places it.
    connect(results, &ResultListView::wordPicked, this, &frmVorane::placeWord);
}

void frmVorane::buildHiddenControls()
{
    // SelectedCells, never shown.
    m_selectedCells = new WordListModel(this);
    List3 = new QListView(this);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setModel(m_selectedCells);
    place(List3, 3540, 360, 435, 2790);
    List3->hide();

    // Beyond the right edge at every width: the focus holder and the bound labels.
    cmdFocus = new QPushButton(QStringLiteral("Focus"), this);
    cmdFocus->setObjectName(QStringLiteral("cmdFocus"));
    place(cmdFocus, 9480, 1860, 555, 315);
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Ligne"));
    place(Label1, 9420, 720, 555, 255);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("Colonne"));
    place(Label2, 9960, 720, 555, 255);
    Label56 = makeLabel(this, QStringLiteral("Label56"), QString());
    place(Label56, 9480, 1560, 675, 255);
    Label13 = makeLabel(this, QStringLiteral("Label13"), QStringLiteral("DataField"));
    place(Label13, 9420, 3600, 1155, 195);

    auto timer = [this](const char *name) {
        auto *t = new ui::OneShot(this);
        t->setObjectName(QLatin1String(name));
        return t;
    };
    Timer1 = timer("Timer1");
    Timer2 = timer("Timer2");
    Timer3 = timer("Timer3");
    Timer4 = timer("Timer4");
    connect(Timer1, &ui::OneShot::timeout, this, &frmVorane::layoutStep);
    connect(Timer2, &ui::OneShot::timeout, this, &frmVorane::cellLoadStep);
    connect(Timer3, &ui::OneShot::timeout, this, &frmVorane::removeHighlight);
    connect(Timer4, &ui::OneShot::timeout, this, &frmVorane::restoreScreenStyle);
}

void frmVorane::setFocusOrder()
{
    // cmdFocus, cell 1, List1, List2, then cells 2 to 700; hidden cells are skipped.
    cmdFocus->setFocus();
    setTabOrder(cmdFocus, Text2[1]);
    setTabOrder(Text2[1], List1);
    setTabOrder(List1, List2);
    setTabOrder(List2, Text2[2]);
    for (int i = 2; i < cellindex::Count; ++i)
        setTabOrder(Text2[i], Text2[i + 1]);
}

void frmVorane::bindFiles()
{
    const QString path = globals().GridFilePath;
    // A file that is not a grid is refused before anything binds it.
    m_bindStatus = gridfile::check(path);
    if (!m_bindStatus)
        return;
    if (!takeGrid(path)) {
        m_bindStatus = Status::failure(ErrorCode::OpenDeclined, QString(), FileProblem::InUse);
        return;
    }
    Data1->setDatabaseName(path);
    Data2->setDatabaseName(path);
    if (Status opened = Data1->open(); !opened) {
        m_bindStatus = opened;
        return;
    }
    if (Status opened = Data2->open(); !opened) {
        Data1->unload();
        m_bindStatus = opened;
        return;
    }
    setSizeLabels(Data1->value(schema::RowsField), Data1->value(schema::ColumnsField));
    Label56->setText(Data2->value(schema::TextField));
    // The dictionary arrives in the background; one that cannot be read leaves the editor
    // working, and the search says why.
    m_dictionary = new DictionaryAccess(this);
    m_dictionary->open();
    Data3 = m_dictionary->words();
}

const std::shared_ptr<const Dictionary> &frmVorane::dictionary() const
{
    static const std::shared_ptr<const Dictionary> none;
    return m_dictionary ? m_dictionary->dictionary() : none;
}

bool frmVorane::takeGrid(const QString &path)
{
    m_lock = std::make_unique<gridlock::GridLock>(path);
    if (m_lock->take())
        return true;
    const QString question = QStringLiteral("« %1 » est déjà ouverte dans un autre Vorane.\n"
                                            "Voulez-vous l'ouvrir en lecture seule ? Ce que vous y changerez ne pourra pas être enregistré.\n"
                                            "(Non : ne pas l'ouvrir.)")
                                 .arg(QDir::toNativeSeparators(path));
    if (ui::dialogs().message(this, question, ui::Attention, ui::Buttons::YesNoCancel) != ui::Answer::Yes) {
        m_lock.reset();
        return false;
    }
    m_lock->keepReadOnly();
    setWindowTitle(windowTitle() + QStringLiteral(" (lecture seule)"));
    return true;
}

bool frmVorane::readOnly() const
{
    return m_lock && m_lock->readOnly();
}

void frmVorane::discard()
{
    m_discarding = true;
    close();
}

void frmVorane::setSizeLabels(const QString &rows, const QString &columns)
{
    Label1->setText(rows);
    Label2->setText(columns);
    m_session.setSize(gridfile::parseSize(rows, columns));
}

std::optional<GridDocument> frmVorane::document() const
{
    const std::optional<GridSize> size = m_session.size();
    if (!m_grid.CellsLoaded() || !size)
        return std::nullopt;
    return GridDocument::fromModel(m_grid, *size);
}

void frmVorane::cellLoadStep()
{
    Timer2->setInterval(0);
    QStringList records;
    const Status read = gridfile::readCellRecords(*Data2, records);
    if (!read) {
        // The cells stay unloaded, so nothing can be saved over the file.
        ui::dialogs().message(this, ui::fileFailureText(QStringLiteral("Les cases n'ont pas pu être lues dans"), Data2->databaseName(), read),
                              ui::Erreur, ui::Buttons::Ok);
        return;
    }
    m_session.load(records);
    m_storedCells = records;
    Label56->setText(Data2->value(schema::TextField));
}

void frmVorane::layoutStep()
{
    Timer1->setInterval(0);
    // The program-wide size, as the definitions window reads it, is the session's; 0 while
    // the grid has no valid size.
    const int rows = m_session.rows();
    const int columns = m_session.columns();
    globals().RowCount = float(rows);
    globals().ColumnCount = float(columns);

    int width = LoadWidth;
    if (columns >= 7 && columns <= 24) {
        for (int row = 1; row <= cellindex::Rows; ++row)
            Text2[cellindex::of(row, columns + 1)]->hide();
        Label31[columns]->hide();
        width = widthForColumns(columns);
    } else if (columns == 25) {
        width = widthForColumns(columns);
    }
    setFixedSize(clientSize(width, LaidOutHeight));
    if (rows >= 7 && rows <= 27) {
        for (int i = 25 * rows + 1; i <= cellindex::Count; ++i)
            Text2[i]->hide();
        for (int k = rows; k < cellindex::Rows; ++k)
            Label3[k]->hide();
    }

    // Showing the window makes it the active one: that activation is this one.
    show();
    activationStep();
    m_comingFromOurWindow = false;
    handover::gridWindowTakesOver([this] { ui::centre(this); });
    setCursor(pointer("iccrayon.ico"));
    // The size is known: the runs can be checked.
    m_checking->refresh();
}

void frmVorane::activationStep()
{
    setCursor(Qt::WaitCursor);
    ClearMarks();
    setCursor(Qt::ArrowCursor);
}

bool frmVorane::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_comingFromOurWindow) {
        m_comingFromOurWindow = false;
        activationStep();
    }
    return QWidget::event(event);
}

void frmVorane::closeEvent(QCloseEvent *event)
{
    if (m_discarding) {
        Data1->unload();
        Data2->unload();
        m_lock.reset();
        event->accept();
        return;
    }
    if (!askAndSaveBeforeClosing()) {
        event->ignore();
        return;
    }
    // The definitions of this grid are written while the grid is still held here.
    handover::gridWindowClosed(Data2->databaseName());
    unloadDataControls();
    event->accept();
    handover::showMenu();
}

void frmVorane::unloadDataControls()
{
    if (readOnly()) {
        Data1->unload();
        Data2->unload();
        m_lock.reset();
        return;
    }
    // The size labels are bound to the size record: unloading writes them back.
    if (const Status written = gridfile::writeSizeAndUnload(*Data1, Label1->text(), Label2->text()); !written)
        ui::dialogs().message(this, ui::sizeNotWrittenText(Data1->databaseName(), written), ui::Erreur, ui::Buttons::Ok);
    Data2->unload();
    // The grid is let go as the window closes, so that it can be opened again at once.
    m_lock.reset();
}

} // namespace vorane
