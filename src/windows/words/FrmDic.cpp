// The Dico window: length buttons, the word list and its widths.
#include "windows/words/FrmDic.h"

#include "core/storage/Schema.h"
#include "core/words/WordListModel.h"
#include "core/words/OwnWordsStore.h"
#include "ui/Look.h"
#include "windows/words/OwnWordsActions.h"

#include <QListView>
#include <QPushButton>

namespace vorane {

using ui::place;

DicWidths dicWidths(int length)
{
    if (length >= 3 && length <= 6)
        return {2000, 1100};
    if (length == 7 || length == 8)
        return {2100, 1300};
    if (length == 9)
        return {2400, 1700};
    if (length == 10 || length == 11)
        return {2800, 2000};
    if (length == 12)
        return {2900, 2100};
    if (length == 13)
        return {3000, 2200};
    if (length == 14 || length == 15)
        return {3100, 2300};
    if (length == 16 || length == 17)
        return {3200, 2400};
    if (length == 18)
        return {3300, 2500};
    if (length == 19 || length == 20)
        return {3400, 2600};
    return {1830, 1035};
}

namespace {

constexpr int WindowHeight = 6090;
constexpr int ListLeft = 660, ListTop = 120, ListHeight = 5910;

} // namespace

frmDic::frmDic()
{
    setObjectName(QStringLiteral("frmDic"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Dico"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    ui::setWindowBackColour(this, colours::Grey);

    // The length buttons, one under the other.
    const QFont plain = ui::designFont(QStringLiteral("MS Sans Serif"), 9.75);
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n) {
        Command[n] = new QPushButton(QString::number(n), this);
        Command[n]->setObjectName(QStringLiteral("Command%1").arg(n));
        Command[n]->setFont(plain);
        place(Command[n], 120, 180 + 300 * (n - 3), 375, 315);
        connect(Command[n], &QPushButton::clicked, this, [this, n] { chooseLength(n); });
    }
    Command26 = new QPushButton(QStringLiteral("Q"), this);
    Command26->setObjectName(QStringLiteral("Command26"));
    Command26->setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    place(Command26, 120, 5580, 375, 375);
    connect(Command26, &QPushButton::clicked, this, &QWidget::close);

    // The list only reads: nothing it shows can be edited or written back.
    Words = new WordListModel(this);
    DBList1 = new QListView(this);
    DBList1->setObjectName(QStringLiteral("DBList1"));
    DBList1->setUniformItemSizes(true);
    DBList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBList1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBList1->setModel(Words);
    ownwordsactions::giveDropMenu(this, DBList1, Words);
    // A word added or dropped shows in the list at once, where the list stands.
    connect(&OwnWordsStore::instance(), &OwnWordsStore::changed, this, &frmDic::refill);

    // Beyond the widest the window ever gets: it only takes the focus.
    cmdFocus = new QPushButton(QStringLiteral("Focus"), this);
    cmdFocus->setObjectName(QStringLiteral("cmdFocus"));
    place(cmdFocus, 3600, 120, 795, 375);

    // Load step: the design position (this window is not centred), the dictionary, the widths.
    move(ui::tw(2445), ui::tw(1665));
    m_dictionary = new DictionaryAccess(this);
    m_dictionary->open();
    setWidths(dicWidths(0));
    ui::fitWindowFonts(this);
}

frmDic::~frmDic() = default;

void frmDic::setWidths(const DicWidths &widths)
{
    setFixedSize(ui::tw(widths.window), ui::tw(WindowHeight));
    place(DBList1, ListLeft, ListTop, widths.list, ListHeight);
}

void frmDic::chooseLength(int n)
{
    if (n < schema::MinWordLength || n > schema::MaxWordLength)
        return;
    // The same length again leaves the list as it is, scroll position and choice included.
    // The list fills now, or when the dictionary arrives if it is still being read.
    const bool refill = n != m_length || Words->length() != n;
    m_length = n;
    setWidths(dicWidths(n));
    if (refill) {
        m_dictionary->whenReady([this](const std::shared_ptr<const WordSource> &words) { fill(words); });
    } else {
        ui::setRoomForRows(DBList1);
        ui::fitWindowFonts(this);
    }
    for (int k = schema::MinWordLength; k <= schema::MaxWordLength; ++k) {
        QFont font = Command[k]->font();
        font.setBold(k == n);
        Command[k]->setFont(font);
    }
    cmdFocus->setFocus();
}

void frmDic::refill()
{
    if (m_length == 0 || Words->length() != m_length || m_dictionary->waiting())
        return;
    const int top = DBList1->indexAt(QPoint(0, 0)).row();
    const int current = DBList1->currentIndex().row();
    const QString chosen = Words->wordAt(current);
    m_dictionary->whenReady([this](const std::shared_ptr<const WordSource> &words) { fill(words); });
    // One word came or went: the chosen word is at most one row away.
    for (int row : {current, current + 1, current - 1})
        if (!chosen.isEmpty() && Words->wordAt(row) == chosen) {
            DBList1->setCurrentIndex(Words->index(row));
            break;
        }
    if (top >= 0 && top < Words->rowCount())
        DBList1->scrollTo(Words->index(top), QAbstractItemView::PositionAtTop);
}

void frmDic::fill(const std::shared_ptr<const WordSource> &words)
{
    // Every word of the column, also those past the records a search reaches.
    if (words)
        Words->setAll(words, m_length);
    else
        Words->clear();
    // Where the widest word does not fit beside the scroll bar, the window shrinks all its type.
    ui::setRoomForRows(DBList1);
    ui::fitWindowFonts(this);
}

} // namespace vorane
