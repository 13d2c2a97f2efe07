// The word-search window: length, pattern on the keypad, search and the two result lists.
#include "windows/words/FrmMot.h"

#include "core/storage/Schema.h"
#include "core/words/PatternMatcher.h"
#include "core/words/WordListModel.h"
#include "ui/Look.h"
#include "windows/words/OwnWordsActions.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace vorane {

using ui::place;

namespace {

// The mark of a position with no letter; with length 5, "C" in box 1 and "T" in box 4, the pattern
// is "C__T_".
const QString Open = QStringLiteral("_");

// A text colour for the enabled look only: a disabled control keeps the greyed text.
void setEnabledTextColour(QWidget *widget, Colour colour)
{
    // Only the Active and Inactive groups are changed; the Disabled group keeps its greyed colour.
    // WindowText colours labels, Text colours views.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, ui::toQColor(colour));
        palette.setColor(group, QPalette::Text, ui::toQColor(colour));
    }
    widget->setPalette(palette);
}

// A sunken box frame at a twip position and size.
QFrame *makeFrame(QWidget *parent, const char *name, double x, double y, double w, double h)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    place(frame, x, y, w, h);
    return frame;
}

QLabel *makeCountLabel(QWidget *parent, const char *name, double x, double y)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Magenta figures in a thin black box, centred, as the counts of both searches look alike.
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid black; }")
                             .arg(ui::toQColor(colours::Magenta).name()));
    place(label, x, y, 795, 255);
    // Room for the counts of the longest columns (tens of thousands of words).
    ui::setRoomFor(label, {countCaption(99999)});
    return label;
}

// A read-only, single-choice list over a word model, both result lists at the same size.
QListView *makeList(QWidget *parent, const char *name, WordListModel *model, double x, double y)
{
    auto *list = new QListView(parent);
    list->setObjectName(QLatin1String(name));
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setModel(model);
    ui::setTextColour(list, colours::Blue);
    place(list, x, y, 2715, 3180);
    return list;
}

// The mouse pointer is the hourglass while a search runs.
struct Hourglass {
    // The override cursor is a stack: each Hourglass pushes one and its destructor pops that one,
    // even on an early return.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmMot::frmMot()
{
    setObjectName(QStringLiteral("frmMot"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Utilitaire de recherche de mots."));
    setFixedSize(ui::tw(7905), ui::tw(5385));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    ui::setWindowBackColour(this, colours::Grey);

    // The frames come first; the keypad is built after "RECHERCHE" and placed under it.
    buildPatternFrame();
    buildResultsFrame();

    cmdRecherche = new QPushButton(QStringLiteral("RECHERCHE"), this);
    cmdRecherche->setObjectName(QStringLiteral("cmdRecherche"));
    cmdRecherche->setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    // The default button, which keyPressEvent clicks on Enter when no other button has the focus.
    cmdRecherche->setDefault(true);
    // Disabled until a letter is put in a box; each search disables it again.
    cmdRecherche->setEnabled(false);
    place(cmdRecherche, 6060, 1500, 1695, 375);
    connect(cmdRecherche, &QPushButton::clicked, this, &frmMot::searchClicked);

    buildKeypad();

    cmdFermer = new QPushButton(QStringLiteral("Fermer"), this);
    cmdFermer->setObjectName(QStringLiteral("cmdFermer"));
    place(cmdFermer, 6060, 4860, 1695, 375);
    connect(cmdFermer, &QPushButton::clicked, this, &QWidget::close);

    // Beyond the right edge: it only takes the focus away from the other controls.
    cmdFocus = new QPushButton(QStringLiteral("Focus"), this);
    cmdFocus->setObjectName(QStringLiteral("cmdFocus"));
    place(cmdFocus, 7920, 780, 795, 375);
    ui::fitWindowFonts(this);

    // Load step: centre, bind the dictionary (it arrives in the background), list the lengths.
    ui::centre(this);
    m_dictionary = new DictionaryAccess(this);
    m_dictionary->open();
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        Combo1->addItem(QString::number(n));
    // Adding the first item makes it current, so -1 shows no length; setCurrentIndex does not emit
    // activated, so WordLength stays 0 until a length is chosen.
    Combo1->setCurrentIndex(-1);
}

frmMot::~frmMot() = default;

void frmMot::buildPatternFrame()
{
    Frame1 = makeFrame(this, "Frame1", 120, 60, 7635, 1335);

    // Only Label5[2] and Label5[3] are used, taking captions[0] and captions[1].
    const char *captions[] = {"Longueur", "du  mot "};
    for (int i = 2; i <= 3; ++i) {
        Label5[i] = new QLabel(QLatin1String(captions[i - 2]), Frame1);
        Label5[i]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        Label5[i]->setAlignment(Qt::AlignCenter);
        place(Label5[i], 120, i == 2 ? 300 : 900, 735, 255);
    }
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    place(Combo1, 120, 540, 735, 315);
    // activated fires on every choice, the same length again included, which clears the boxes of
    // that length.
    connect(Combo1, &QComboBox::activated, this, &frmMot::lengthChosen);

    const QFont bold = ui::designFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    for (int i = 1; i <= 20; ++i) {
        // Box i starts 300 twips after box i-1: box 1 at 900, box 20 at 6600, ending at 6915,
        // short of "<<<" at 7020.
        const double x = 900 + 300 * (i - 1);
        Label2[i] = new QLabel(QString::number(i), Frame1);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        Label2[i]->setAlignment(Qt::AlignCenter);
        Label2[i]->setFont(bold);
        setEnabledTextColour(Label2[i], colours::Yellow);
        // Greyed until a length enables the first positions.
        Label2[i]->setEnabled(false);
        place(Label2[i], x, 300, 315, 255);

        Label1[i] = new QLabel(Frame1);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setAlignment(Qt::AlignCenter);
        Label1[i]->setFont(bold);
        // A black single border whatever the text colour; greyed text once disabled.
        Label1[i]->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid black; }"
                                                "QLabel:disabled { color: gray; }")
                                     .arg(ui::toQColor(colours::White).name(), ui::toQColor(colours::Blue).name()));
        place(Label1[i], x, 540, 315, 315);

        Command1[i] = new QPushButton(Frame1);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Shown for positions 1..length only, once a length is chosen.
        Command1[i]->hide();
        place(Command1[i], x, 840, 315, 255);
        connect(Command1[i], &QPushButton::pressed, this, [this, i] { positionPressed(i); });
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { positionClicked(i); });
    }

    // Disabled until a letter is placed in a box.
    cmdRaz = new QPushButton(QStringLiteral("<<<"), Frame1);
    cmdRaz->setObjectName(QStringLiteral("cmdRaz"));
    cmdRaz->setEnabled(false);
    place(cmdRaz, 7020, 540, 495, 315);
    connect(cmdRaz, &QPushButton::clicked, this, &frmMot::resetClicked);
}

void frmMot::buildResultsFrame()
{
    Frame2 = makeFrame(this, "Frame2", 120, 1440, 5775, 3795);

    Label7 = new QLabel(QStringLiteral("Résultat de la recherche:"), Frame2);
    Label7->setObjectName(QStringLiteral("Label7"));
    place(Label7, 180, 240, 1815, 195);
    Label3 = makeCountLabel(Frame2, "Label3", 2040, 180);

    Label6 = new QLabel(QStringLiteral("Recherche précédente:"), Frame2);
    Label6->setObjectName(QStringLiteral("Label6"));
    place(Label6, 2940, 240, 1815, 195);
    Label4 = makeCountLabel(Frame2, "Label4", 4860, 180);

    // Both models belong to the window; "RECHERCHE" copies the first into the second before each
    // search.
    ResultList = new WordListModel(this);
    PreviousResultList = new WordListModel(this);
    List1 = makeList(Frame2, "List1", ResultList, 120, 480);
    List2 = makeList(Frame2, "List2", PreviousResultList, 2940, 480);
    ownwordsactions::giveDropMenu(this, List1, ResultList);
    ownwordsactions::giveDropMenu(this, List2, PreviousResultList);
}

void frmMot::buildKeypad()
{
    Frame3 = makeFrame(this, "Frame3", 6060, 1860, 1695, 2895);
    // Shown only while a position waits for its letter.
    Frame3->hide();
    for (int k = 1; k <= 26; ++k) {
        cmdL[k] = new QPushButton(QString(QChar(u'A' + k - 1)), Frame3);
        cmdL[k]->setObjectName(QStringLiteral("cmdL_%1").arg(k));
        // Four keys a row: "A" at (120, 240), "E" at (120, 600), "Z" at (480, 2400), which ends at
        // 2775 inside the 2895-high frame.
        place(cmdL[k], 120 + 360 * ((k - 1) % 4), 240 + 360 * ((k - 1) / 4), 375, 375);
        connect(cmdL[k], &QPushButton::pressed, this, [this, k] { letterPressed(k); });
        connect(cmdL[k], &QPushButton::clicked, this, [this, k] { letterClicked(k); });
    }
}

void frmMot::lengthChosen()
{
    // The boxes of the old length are emptied while WordLength still holds it.
    for (int i = 1; i <= static_cast<int>(WordLength); ++i)
        Label1[i]->clear();
    for (int i = 1; i <= 20; ++i) {
        Label1[i]->setEnabled(false);
        Label2[i]->setEnabled(false);
        Command1[i]->hide();
    }
    // The list holds only "3" .. "20"; anything else leaves no position in play.
    const int length = Combo1->currentText().toInt();
    // A text that is no number reads as 0; WordLength is then 0 and no position is enabled.
    WordLength = (length >= schema::MinWordLength && length <= schema::MaxWordLength) ? static_cast<float>(length) : 0;
    // Choosing "7" enables and shows boxes 1..7; the rest stay disabled and hidden.
    for (int i = 1; i <= static_cast<int>(WordLength); ++i) {
        Label1[i]->setEnabled(true);
        Label2[i]->setEnabled(true);
        Command1[i]->show();
    }
}

void frmMot::positionPressed(int i)
{
    // The mouse-down records the position before the click arrives.
    ActivePosition = static_cast<float>(i);
}

void frmMot::positionClicked(int i)
{
    // A click from the keyboard brings no mouse-down: the button's own position is taken.
    ActivePosition = static_cast<float>(i);
    // The keypad opens, and the box empties so the next letter replaces what was there.
    Frame3->show();
    Label1[i]->clear();
}

void frmMot::letterPressed(int k)
{
    ChosenLetterIndex = static_cast<float>(k);
}

void frmMot::letterClicked(int k)
{
    // As for the position buttons, the key itself says which letter it is.
    ChosenLetterIndex = static_cast<float>(k);
    // After each letter the keypad closes, "RECHERCHE" and "<<<" become available, and the focus
    // goes to the hidden button so no visible control keeps it.
    Frame3->hide();
    cmdRecherche->setEnabled(true);
    cmdRaz->setEnabled(true);
    cmdFocus->setFocus();
    ChosenLetter = QString(QChar(u'A' + k - 1));
    const int position = static_cast<int>(ActivePosition);
    // No position clicked yet leaves ActivePosition at 0, and then no box is written.
    if (position >= 1 && position <= 20)
        Label1[position]->setText(ChosenLetter);
}

void frmMot::resetClicked()
{
    // All 20 boxes empty; the length and the enabled positions stay as they are, and so does
    // "RECHERCHE".
    for (int i = 1; i <= 20; ++i)
        Label1[i]->clear();
    cmdRaz->setEnabled(false);
}

QString frmMot::pattern() const
{
    // One character for each enabled box, so the pattern is as long as the chosen length.
    QString built;
    for (int i = 1; i <= 20; ++i)
        if (Label1[i]->isEnabled())
            built += Label1[i]->text().isEmpty() ? Open : Label1[i]->text();
    return built;
}

void frmMot::searchClicked()
{
    // This hourglass covers the copy and clearing; the one in the callback covers the search
    // itself when the dictionary arrives later.
    Hourglass busy;
    // The copy comes before ResultList is cleared; List2 takes List1's font, as fitting the window
    // may have made List1's type smaller.
    PreviousResultList->copyFrom(*ResultList);
    List2->setFont(List1->font());
    Label4->setText(Label3->text());
    ui::fitWindowFonts(this);
    ResultList->clear();
    // It comes back only when a letter is placed again.
    cmdRecherche->setEnabled(false);
    // The list fills now, or when the dictionary arrives if it is still being read.
    const int length = static_cast<int>(WordLength);
    // Length and pattern are taken now, so changes made while the dictionary is still being read
    // do not alter this search.
    m_dictionary->whenReady([this, length, wanted = pattern()](const std::shared_ptr<const WordSource> &words) {
        Hourglass busy;
        WordNumbers found;
        // With no dictionary nothing is found: the count is 0 and the list stays empty.
        if (words)
            found = words->match(wanted, length);
        const auto count = static_cast<qsizetype>(found.size());
        ResultList->setWords(words, length, std::move(found));
        // Where the widest word, then the count, does not fit, the window shrinks all its type.
        ui::setRoomForRows(List1);
        ui::fitWindowFonts(this);
        // The count is written after the list is fitted, then the window is fitted again for it.
        Label3->setText(countCaption(count));
        ui::fitWindowFonts(this);
    });
}

void frmMot::keyPressEvent(QKeyEvent *event)
{
    // Enter clicks the focused button, or else the default button "RECHERCHE".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        // The hidden focus button is skipped, so Enter after a letter goes to "RECHERCHE"; a
        // disabled or hidden button is never clicked.
        if (focused && focused != cmdFocus && focused->isEnabled() && focused->isVisible())
            focused->click();
        else if (cmdRecherche->isEnabled())
            cmdRecherche->click();
        // Accepted, so Enter goes no further than this window.
        event->accept();
        return;
    }
    // Every other key gets the usual handling.
    QWidget::keyPressEvent(event);
}

} // namespace vorane
