// How the windows look: stand-in fonts, every caption whole, one size of type per window,
// grey where no colour is given, message boxes keeping their lines.
#include "core/startup/Globals.h"
#include "core/words/WordListModel.h"
#include "support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/Look.h"
#include "ui/Seams.h"
#include "windows/editor/FrmVorane.h"
#include "windows/startup/FrmAtt.h"
#include "windows/startup/FrmMenu.h"
#include "windows/startup/FrmVerHor.h"
#include "windows/words/FrmDic.h"
#include "windows/words/FrmMesMots.h"
#include "windows/words/FrmMot.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace vorane;

namespace {

int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Every caption, button text and list word of a window that lies within its width and
// does not fit its box, as "name: text (width > room)".
QStringList clipped(QWidget *window)
{
    QStringList found;
    const auto check = [&found](const QWidget *control, const QString &text, int width, int room) {
        if (width > room)
            found << QStringLiteral("%1: %2 (%3 > %4)").arg(control->objectName(), text).arg(width).arg(room);
    };
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->mapTo(window, QPoint(0, 0)).x() >= window->width())
            continue;
        const QFontMetrics metrics(control->font());
        if (auto *label = qobject_cast<QLabel *>(control); label && !label->text().isEmpty())
            check(label, label->text(), widestLine(metrics, label->text()), label->contentsRect().width());
        else if (auto *button = qobject_cast<QPushButton *>(control); button && !button->text().isEmpty())
            check(button, button->text(), metrics.horizontalAdvance(button->text()), button->width() - 4);
        else if (auto *list = qobject_cast<QListView *>(control); list && list->model() && list->isVisibleTo(window)) {
            // A word beside the scroll bar, inside the item's focus margins (3 pixels a side).
            const QScrollBar *bar = list->verticalScrollBar();
            const int room = list->viewport()->width() - (bar->isVisible() ? 0 : bar->sizeHint().width()) - 6;
            for (int row = 0, rows = list->model()->rowCount(); row < rows; ++row) {
                const QString word = list->model()->index(row, 0).data().toString();
                if (const int width = metrics.horizontalAdvance(word); width > room) {
                    check(list, word, width, room);
                    break;
                }
            }
        }
    }
    return found;
}

void chooseLength(frmMot *keypad, const QString &length)
{
    const int index = keypad->Combo1->findText(length);
    keypad->Combo1->setCurrentIndex(index);
    emit keypad->Combo1->activated(index);
}

void putLetter(frmMot *keypad, int position, int letter)
{
    keypad->Command1[position]->click();
    keypad->cmdL[letter]->click();
}

} // namespace

class LookTests : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void designFontsHaveStandIns_data();
    void designFontsHaveStandIns();
    void everyCaptionShowsWhole_data();
    void everyCaptionShowsWhole();
    void oneSizeOfTypePerWindow_data();
    void oneSizeOfTypePerWindow();
    void dicoKeepsItsTypeFromLengthToLength();
    void windowsWithoutAGivenColourAreGrey_data();
    void windowsWithoutAGivenColourAreGrey();
    void messageBoxKeepsTheLinesAsWritten();

private:
    QWidget *build(const QString &window);

    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void LookTests::init()
{
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    m_dir = std::make_unique<QTemporaryDir>();
    globals().StartupDone = 1;
    globals().DataDirectory = test::builtDataDirectory();
    globals().LineBreak = QStringLiteral("\r\n");
    globals().GridFilePath = test::makeGrid(*m_dir);
}

void LookTests::cleanup()
{
    test::closeAllWindows();
    m_dialogs.reset();
    m_dir.reset();
}

// Each window as a user sees it; the keypad window after two searches of different counts.
QWidget *LookTests::build(const QString &window)
{
    if (window == QLatin1String("menu"))
        return ui::show<frmMenu>();
    if (window == QLatin1String("wait window"))
        return ui::show<frmAtt>();
    if (window.startsWith(QLatin1String("size dialog"))) {
        frmVerHor *dialog = ui::show<frmVerHor>();
        if (window.endsWith(QLatin1String("loading")))
            dialog->cmdFermer->click();
        return dialog;
    }
    if (window.startsWith(QLatin1String("grid window"))) {
        frmVorane *grid = ui::load<frmVorane>();
        grid->setSizeLabels(QStringLiteral("28"), window.endsWith(QLatin1String("7 columns")) ? QStringLiteral("7") : QStringLiteral("25"));
        ui::OneShot::advance(4000);
        return grid;
    }
    if (window == QLatin1String("keypad, longest column")) {
        frmMot *keypad = ui::show<frmMot>();
        chooseLength(keypad, QStringLiteral("10"));
        putLetter(keypad, 1, 1);
        keypad->resetClicked();
        keypad->searchClicked(); // every ten-letter word: the most of any length
        return keypad;
    }
    if (window.startsWith(QLatin1String("keypad"))) {
        frmMot *keypad = ui::show<frmMot>();
        chooseLength(keypad, QStringLiteral("5"));
        putLetter(keypad, 1, 5);
        keypad->resetClicked();
        keypad->searchClicked(); // every five-letter word: thousands
        putLetter(keypad, 1, 24);
        putLetter(keypad, 2, 1);
        keypad->searchClicked(); // "XA___": a handful
        if (window.endsWith(QLatin1String("letter keys")))
            keypad->Command1[3]->click();
        return keypad;
    }
    if (window == QLatin1String("Mes mots"))
        return ui::show<frmMesMots>();
    if (window.startsWith(QLatin1String("Dico"))) {
        frmDic *dico = ui::show<frmDic>();
        dico->chooseLength(window.section(QLatin1Char(' '), 1).toInt());
        return dico;
    }
    return nullptr;
}

void LookTests::designFontsHaveStandIns_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("standIn");
    QTest::newRow("sans serif") << "MS Sans Serif" << "Liberation Sans";
    QTest::newRow("serif") << "MS Serif" << "Liberation Serif";
    QTest::newRow("console") << "Lucida Console" << "Liberation Mono";
    QTest::newRow("lower case, as printing names it") << "ms sans serif" << "Liberation Sans";
}

void LookTests::designFontsHaveStandIns()
{
    QFETCH(QString, design);
    QFETCH(QString, standIn);
    QCOMPARE(QFontInfo(ui::designFont(design, 8.25)).family(), standIn);
}

void LookTests::everyCaptionShowsWhole_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : {"menu", "wait window", "size dialog", "size dialog loading", "grid window 25 columns",
                               "grid window 7 columns", "keypad", "keypad letter keys", "keypad, longest column", "Mes mots"})
        QTest::newRow(window) << QString::fromLatin1(window);
    for (int n = 3; n <= 20; ++n)
        QTest::addRow("Dico %d", n) << QStringLiteral("Dico %1").arg(n);
}

void LookTests::everyCaptionShowsWhole()
{
    QFETCH(QString, window);
    QWidget *shown = build(window);
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QStringList cut = clipped(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

void LookTests::oneSizeOfTypePerWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("sameSize");
    QTest::newRow("menu title lines") << "menu" << QStringList{"Label7", "Label8", "Label6"};
    QTest::newRow("menu entries") << "menu" << QStringList{"Label1", "Label2", "Label3", "Label4", "Label5"};
    QTest::newRow("size dialog labels") << "size dialog" << QStringList{"Label1", "Label2"};
    QTest::newRow("keypad counts") << "keypad" << QStringList{"Label3", "Label4"};
    QTest::newRow("keypad headings") << "keypad" << QStringList{"Label7", "Label6", "Label5_2", "Label5_3"};
    QTest::newRow("keypad lists") << "keypad" << QStringList{"List1", "List2", "Label7"};
    QTest::newRow("grid window counts and help") << "grid window 25 columns" << QStringList{"Label10", "Label11", "Label6"};
}

void LookTests::oneSizeOfTypePerWindow()
{
    QFETCH(QString, window);
    QFETCH(QStringList, sameSize);
    QWidget *shown = build(window);
    QVERIFY(shown);
    const auto *first = shown->findChild<QWidget *>(sameSize.first());
    QVERIFY(first);
    for (const QString &name : sameSize) {
        const auto *other = shown->findChild<QWidget *>(name);
        QVERIFY2(other, qPrintable(name));
        QCOMPARE(other->font().pointSizeF(), first->font().pointSizeF());
    }
}

// Some lengths' longest words need a smaller type than others: once it has shrunk, the
// window keeps it rather than growing and shrinking as the user goes through the lengths.
void LookTests::dicoKeepsItsTypeFromLengthToLength()
{
    frmDic *dico = ui::show<frmDic>();
    QList<double> sizes;
    for (int n = 3; n <= 20; ++n) {
        dico->chooseLength(n);
        sizes << dico->Command26->font().pointSizeF();
    }
    QVERIFY(std::is_sorted(sizes.rbegin(), sizes.rend()));
    dico->chooseLength(3);
    QCOMPARE(dico->Command26->font().pointSizeF(), sizes.last());
    QCOMPARE(dico->DBList1->font().pointSizeF() / dico->Command26->font().pointSizeF(), 8.25 / 9.75);
}

void LookTests::windowsWithoutAGivenColourAreGrey_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("keypad") << "keypad";
    QTest::newRow("Dico") << "Dico 7";
    QTest::newRow("size dialog") << "size dialog";
    QTest::newRow("Mes mots") << "Mes mots";
}

void LookTests::windowsWithoutAGivenColourAreGrey()
{
    QFETCH(QString, window);
    QWidget *shown = build(window);
    QVERIFY(shown);
    QCOMPARE(shown->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(shown->autoFillBackground());
    // The lists keep their white.
    for (const QListView *list : shown->findChildren<QListView *>())
        QCOMPARE(list->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

void LookTests::messageBoxKeepsTheLinesAsWritten()
{
    // The selection help, as the grid window shows it.
    frmVorane *grid = ui::load<frmVorane>();
    grid->pickTool(3);
    QCOMPARE(m_dialogs->shown.size(), 1);
    const QString text = m_dialogs->shown[0].text;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines[1].isEmpty());

    ui::MessageBox box(nullptr, text, m_dialogs->shown[0].title, ui::Buttons::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), QStringLiteral("INFORMATION"));
    const auto *label = box.findChild<QLabel *>(QStringLiteral("text"));
    QVERIFY(label);
    const QFontMetrics metrics(label->font());
    // Six lines high, each as wide as written: nothing re-wrapped.
    QVERIFY(!label->wordWrap());
    QVERIFY(label->height() < 7 * metrics.lineSpacing());
    QVERIFY(label->height() >= 6 * metrics.height());
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(line));
    QVERIFY(box.width() <= box.screen()->availableGeometry().width());
    // Screen readers meet an alert, named by the title and described by the whole text.
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(alert);
    QCOMPARE(alert->role(), QAccessible::AlertMessage);
    QCOMPARE(alert->text(QAccessible::Name), QStringLiteral("INFORMATION"));
    QCOMPARE(alert->text(QAccessible::Description), lines.join(QLatin1Char('\n')));
}

QTEST_MAIN(LookTests)
#include "LookTests.moc"
