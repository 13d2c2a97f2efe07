// The report window: a block of figures above a list of the runs it names, then the kinds of
// the grid's words.
#include "windows/check/GridReport.h"

#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vorane {

namespace {

constexpr int DirectionRole = Qt::UserRole;
constexpr int CellsRole = Qt::UserRole + 1;

QString figures(const gridcheck::Report &r)
{
    const QLocale french(QLocale::French, QLocale::France);
    auto row = [](const QString &name, const gridcheck::Report::Counts &c) {
        return QStringLiteral("<tr><td>%1</td><td align=right>%2</td><td align=right>%3</td><td align=right>%4</td></tr>")
            .arg(name)
            .arg(c.across)
            .arg(c.down)
            .arg(c.total());
    };
    QString text = QStringLiteral("<p>Taille : %1 × %2 (colonnes × lignes)<br>Cases : %3<br>Cases noires : %4 (%5 %)</p>")
                       .arg(r.columns)
                       .arg(r.rows)
                       .arg(r.cells)
                       .arg(r.blacks)
                       .arg(french.toString(r.blackPercent(), 'f', 1));
    text += QStringLiteral("<table cellspacing=0 cellpadding=3>"
                           "<tr><th></th><th align=right>&nbsp;Horizontal</th><th align=right>&nbsp;Vertical</th><th align=right>&nbsp;Total</th></tr>");
    text += row(QStringLiteral("Mots de 3 cases et plus"), r.words);
    text += row(QStringLiteral("&nbsp;&nbsp;complets"), r.complete);
    text += row(QStringLiteral("&nbsp;&nbsp;ouverts"), r.open);
    text += row(QStringLiteral("Suites de 2 cases"), r.pairs);
    text += row(QStringLiteral("Cases seules"), r.singles);
    text += QStringLiteral("</table>");
    return text;
}

QList<int> cellsOf(const runs::Run &run)
{
    return QList<int>(run.cells.begin(), run.cells.end());
}

} // namespace

GridReport::GridReport(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("bilanGrille"));
    setWindowTitle(QStringLiteral("Bilan de la grille"));
    lblFigures = new QLabel(this);
    lblFigures->setObjectName(QStringLiteral("lblChiffres"));
    lblFigures->setTextFormat(Qt::RichText);
    lstRuns = new QListWidget(this);
    lstRuns->setObjectName(QStringLiteral("lstSuites"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblFigures);
    layout->addWidget(lstRuns, 1);
    resize(360, 420);
    connect(lstRuns, &QListWidget::itemClicked, this, &GridReport::picked);
}

void GridReport::display(const gridcheck::Report &r)
{
    lblFigures->setText(figures(r));

    // The list keeps its place as it follows the grid.
    const int scrolled = lstRuns->verticalScrollBar() ? lstRuns->verticalScrollBar()->value() : 0;
    lstRuns->clear();
    auto heading = [this](const QString &text) {
        auto *item = new QListWidgetItem(text, lstRuns);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setFlags(Qt::ItemIsEnabled);
    };
    auto named = [this](const QString &text, const runs::Run &run) {
        auto *item = new QListWidgetItem(QStringLiteral("    ") + text, lstRuns);
        item->setData(DirectionRole, run.direction == runs::Direction::Across ? 0 : 1);
        item->setData(CellsRole, QVariant::fromValue(cellsOf(run)));
    };
    heading(QStringLiteral("Mots en double : %1").arg(r.twice.size()));
    // A click on a repeated word marks its second run, the one to change.
    for (const gridcheck::Report::Twice &twice : r.twice)
        named(twice.text(), twice.second);
    heading(QStringLiteral("Hors dictionnaire : %1").arg(r.notWords.size()));
    for (const gridcheck::RunFault &fault : r.notWords)
        named(QStringLiteral("%1 : %2").arg(fault.pattern, fault.run.name()), fault.run);
    heading(QStringLiteral("Impasses : %1").arg(r.impasses.size()));
    for (const gridcheck::RunFault &fault : r.impasses)
        named(fault.reportLine(), fault.run);
    // What the grid's words are, by the word scores: the rare words, the literary forms and
    // the words never proposed named, as the runs above.
    if (r.kinds.scored) {
        auto words = [&](const QString &title, int count, const std::vector<std::pair<QString, runs::Run>> &list) {
            heading(title.arg(count));
            for (const auto &[word, run] : list)
                named(QStringLiteral("%1 : %2").arg(word, run.name()), run);
        };
        heading(QStringLiteral("Mots courants : %1").arg(r.kinds.common));
        words(QStringLiteral("Mots rares : %1"), r.kinds.rare, r.kinds.rareWords);
        words(QStringLiteral("Formes littéraires : %1"), r.kinds.literary, r.kinds.literaryWords);
        words(QStringLiteral("Mots jamais proposés : %1"), r.kinds.neverProposed, r.kinds.neverProposedWords);
        heading(QStringLiteral("Mots à vous (Mes mots) : %1").arg(r.kinds.own));
    }
    lstRuns->verticalScrollBar()->setValue(scrolled);
}

void GridReport::picked(QListWidgetItem *item)
{
    if (!item || !item->data(CellsRole).isValid() || !onRunPicked)
        return;
    runs::Run run;
    run.direction = item->data(DirectionRole).toInt() == 0 ? runs::Direction::Across : runs::Direction::Down;
    const QList<int> cells = item->data(CellsRole).value<QList<int>>();
    run.cells.assign(cells.begin(), cells.end());
    onRunPicked(run);
}

} // namespace vorane
