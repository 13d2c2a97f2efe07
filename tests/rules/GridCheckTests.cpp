// The runs of a grid, the live check of its runs as the cells change, and the report's figures.
#include "FixtureWords.h"

#include "core/editor/EditSession.h"
#include "core/editor/Runs.h"
#include "core/words/GridCheck.h"
#include "core/storage/WordScores.h"
#include "core/words/PatternMatcher.h"
#include "core/words/WordSource.h"

#include <QTest>

#include <map>

using namespace vorane;

namespace {

const std::map<int, QStringList> &words()
{
    static const std::map<int, QStringList> columns = {
        {3, {"ABC", "CAB", "MER", "SOS", "EAU", "AIL"}},
        {4, {"MERE", "AILE"}},
        {20, {"ANTICONSTITUTIONNELS"}},
    };
    return columns;
}

crossings::AnyFits fixtureFits()
{
    return test::fitsFrom(words());
}

// A grid drawn as text, a line a row: '#' a black square, '.' an empty cell, else a letter.
runs::Board drawn(const QStringList &lines)
{
    runs::Board b;
    b.rows = static_cast<int>(lines.size());
    b.columns = lines.isEmpty() ? 0 : static_cast<int>(lines.front().size());
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= b.columns; ++c) {
            const QChar ch = lines[r - 1][c - 1];
            const int i = cellindex::of(r, c) - 1;
            if (ch == u'#')
                b.black[i] = true;
            else if (ch != u'.')
                b.text[i] = ch;
        }
    return b;
}

QStringList tooltips(const std::vector<gridcheck::RunFault> &faults)
{
    QStringList out;
    for (const gridcheck::RunFault &fault : faults)
        out << fault.tooltip();
    return out;
}

// The faults the live check shows, and those a check made afresh finds when they differ.
QStringList faultsAsAfresh(const gridcheck::LiveCheck &check, const runs::Board &board)
{
    gridcheck::LiveCheck fresh(fixtureFits());
    fresh.reset(board);
    QStringList seen = tooltips(check.faults());
    if (seen != tooltips(fresh.faults()))
        seen << QStringLiteral("(a fresh check finds: %1)").arg(tooltips(fresh.faults()).join(QStringLiteral("; ")));
    return seen;
}

// The records of a grid drawn as text: "1" a black square, else the letter.
QStringList records(const QStringList &lines)
{
    QStringList out(cellindex::Count);
    for (qsizetype r = 0; r < lines.size(); ++r)
        for (qsizetype c = 0; c < lines[r].size(); ++c) {
            const QChar ch = lines[r][c];
            out[cellindex::of(int(r) + 1, int(c) + 1) - 1] = ch == u'#' ? QStringLiteral("1") : ch == u'.' ? QString() : QString(ch);
        }
    return out;
}

// A few words with their places in a fill's order, as a scored source gives them.
class ScoredWords final : public WordSource {
public:
    explicit ScoredWords(std::map<QString, int> words) : m_words(std::move(words)) {}
    int count(int length) const override { return int(of(length).size()); }
    QString word(int length, std::uint32_t number) const override
    {
        const QStringList list = of(length);
        return number < std::uint32_t(list.size()) ? list[number] : QString();
    }
    QStringList words(int length, std::span<const std::uint32_t> numbers) const override
    {
        QStringList out;
        for (std::uint32_t n : numbers)
            out << word(length, n);
        return out;
    }
    WordNumbers match(const QString &pattern, int length) const override
    {
        WordNumbers found;
        const QStringList list = of(length);
        for (qsizetype n = 0; n < list.size(); ++n)
            if (wordFits(list[n], pattern, length))
                found.push_back(std::uint32_t(n));
        return found;
    }
    bool anyFits(const QString &pattern, int length) const override { return !match(pattern, length).empty(); }
    bool scored() const override { return true; }
    std::vector<std::uint8_t> scores(int length, std::span<const std::uint32_t> numbers) const override
    {
        std::vector<std::uint8_t> out;
        for (std::uint32_t n : numbers)
            out.push_back(std::uint8_t(m_words.at(word(length, n))));
        return out;
    }

private:
    QStringList of(int length) const
    {
        QStringList list;
        for (const auto &[word, order] : m_words)
            if (word.size() == length)
                list << word;
        return list;
    }
    std::map<QString, int> m_words;
};

} // namespace

class GridCheckTests : public QObject {
    Q_OBJECT

private slots:
    void gridRunsInOrder();
    void faults_data();
    void faults();
    void cellShowsItsRunsFaults();
    void changesFollowed();
    void blackAtARunsEnds_data();
    void blackAtARunsEnds();
    void runPastTwentyFollowed();
    void report_data();
    void report();
    void wordKinds();
};

void GridCheckTests::gridRunsInOrder()
{
    // Every run, single cells and pairs too: across row by row, then down column by column.
    QStringList found;
    for (const runs::Run &run : runs::gridRuns(drawn({"..#.", "....", ".#.."})))
        found << QStringLiteral("%1 %2").arg(run.name()).arg(run.length());
    QCOMPARE(found, (QStringList{"ligne 1 2", "ligne 1 1", "ligne 2 4", "ligne 3 1", "ligne 3 2", "colonne A 3", "colonne B 2",
                                 "colonne C 2", "colonne D 3"}));
    QCOMPARE(runs::gridRuns(drawn({"..#.", "....", ".#.."}))[4].cells, (std::vector<int>{53, 54}));
}

void GridCheckTests::faults_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QStringList>("expected");
    const QString closed = QStringLiteral("###");
    QTest::newRow("empty grid") << QStringList{"...", "...", "..."} << QStringList{};
    QTest::newRow("a word") << QStringList{"MER", closed, "..."} << QStringList{};
    QTest::newRow("an open run a word still fits") << QStringList{"ME.", closed, "..."} << QStringList{};
    QTest::newRow("a run without any word") << QStringList{"Q..", closed, "..."} << QStringList{"Impasse : ligne 1, Q__, aucun mot"};
    QTest::newRow("a typed non-word") << QStringList{"XQZ", closed, "..."} << QStringList{"Hors dictionnaire : ligne 1, XQZ"};
    QTest::newRow("down runs named by their column") << QStringList{"X#.", "Q#.", "Z#."}
                                                      << QStringList{"Hors dictionnaire : colonne A, XQZ"};
    QTest::newRow("across before down") << QStringList{"Q..", "...", "..."}
                                        << QStringList{"Impasse : ligne 1, Q__, aucun mot", "Impasse : colonne A, Q__, aucun mot"};
    QTest::newRow("a black square splits a run") << QStringList{"ABC#CAB", "#######"} << QStringList{};
    QTest::newRow("without it, one run of seven") << QStringList{"ABC.CAB", "#######"}
                                                  << QStringList{"Impasse : ligne 1, ABC_CAB, aucun mot"};
    QTest::newRow("runs of one and two cells are free") << QStringList{"XQ#Z", "####"} << QStringList{};
    QTest::newRow("twenty cells are checked") << QStringList{"Q...................", QString(20, u'#')}
                                              << QStringList{"Impasse : ligne 1, Q___________________, aucun mot"};
    // No word has more than 20 letters: a longer run with an empty cell is an impasse
    // without asking, a complete one typed by hand is outside the dictionary.
    const QString longest = QStringLiteral("Impasse : %1, %2 cases : aucun mot n'a plus de 20 lettres.");
    QTest::newRow("twenty-one cells, one letter: an impasse")
        << QStringList{"Q....................", QString(21, u'#')} << QStringList{longest.arg("ligne 1").arg(21)};
    QTest::newRow("an empty row of 25 cells: an impasse")
        << QStringList{QString(25, u'.'), QString(25, u'#')} << QStringList{longest.arg("ligne 1").arg(25)};
    QTest::newRow("an empty column of 22 cells: an impasse") << QStringList(22, QStringLiteral("#.#"))
                                                             << QStringList{longest.arg("colonne B").arg(22)};
    QTest::newRow("a complete run of 21 letters typed by hand")
        << QStringList{"ANTICONSTITUTIONNELSS", QString(21, u'#')}
        << QStringList{"Hors dictionnaire : ligne 1, ANTICONSTITUTIONNELSS"};
}

void GridCheckTests::faults()
{
    QFETCH(QStringList, grid);
    QFETCH(QStringList, expected);
    gridcheck::LiveCheck check(fixtureFits());
    check.reset(drawn(grid));
    QCOMPARE(tooltips(check.faults()), expected);
    // No word source, no fault.
    gridcheck::LiveCheck none;
    none.reset(drawn(grid));
    QVERIFY(none.faults().empty());
}

void GridCheckTests::cellShowsItsRunsFaults()
{
    gridcheck::LiveCheck check(fixtureFits());
    check.reset(drawn({"XQZ#Q..", "E#.#X##", "R#.#Z##"}));
    // C1: its row is no word and its column an impasse: the impasse shows, both are told.
    QCOMPARE(check.faultAt(3), gridcheck::Fault::Impasse);
    QCOMPARE(check.tooltipAt(3), QStringLiteral("Hors dictionnaire : ligne 1, XQZ\nImpasse : colonne C, Z__, aucun mot"));
    QCOMPARE(check.faultAt(1), gridcheck::Fault::NotAWord);
    QCOMPARE(check.tooltipAt(1), QStringLiteral("Hors dictionnaire : ligne 1, XQZ\nHors dictionnaire : colonne A, XER"));
    QCOMPARE(check.faultAt(2), gridcheck::Fault::NotAWord);
    QCOMPARE(check.tooltipAt(2), QStringLiteral("Hors dictionnaire : ligne 1, XQZ"));
    QCOMPARE(check.faultAt(cellindex::of(2, 1)), gridcheck::Fault::NotAWord);
    QCOMPARE(check.faultAt(cellindex::of(2, 2)), gridcheck::Fault::None);
    QCOMPARE(check.tooltipAt(cellindex::of(2, 2)), QString());
    // E1: its row an impasse, its column no word, told after it: the impasse still shows.
    QCOMPARE(check.faultAt(cellindex::of(1, 5)), gridcheck::Fault::Impasse);
    QCOMPARE(check.tooltipAt(cellindex::of(1, 5)), QStringLiteral("Impasse : ligne 1, Q__, aucun mot\nHors dictionnaire : colonne E, QXZ"));
}

// Each change of the session is handed to the check, which asks again only what it
// touched; after each, the faults are those of a check made afresh.
void GridCheckTests::changesFollowed()
{
    EditSession session;
    gridcheck::LiveCheck check(fixtureFits());
    int questions = 0;
    check.setFits([&](const QString &pattern, int length) {
        ++questions;
        return fixtureFits()(pattern, length);
    });
    auto board = [&] { return runs::Board::of(session.grid(), 3, 3); };
    session.onCellsChanged = [&](const std::vector<int> &cells) { check.update(board(), cells); };
    session.load(records({"...", "###", "..."}));
    check.reset(board());
    auto now = [&] { return faultsAsAfresh(check, board()); };
    QCOMPARE(now(), QStringList{});

    session.typeText(1, QStringLiteral("Q"));
    QCOMPARE(now(), QStringList{"Impasse : ligne 1, Q__, aucun mot"});
    session.erase(1);
    QCOMPARE(now(), QStringList{});
    for (auto [index, letter] : {std::pair{1, "X"}, {2, "Q"}, {3, "Z"}})
        session.typeText(index, QLatin1String(letter));
    QCOMPARE(now(), QStringList{"Hors dictionnaire : ligne 1, XQZ"});
    session.undo();
    QCOMPARE(now(), QStringList{"Impasse : ligne 1, XQ_, aucun mot"});
    session.redo();
    QCOMPARE(now(), QStringList{"Hors dictionnaire : ligne 1, XQZ"});
    // A black square in the middle leaves two single cells: nothing to check.
    session.paintBlack(2);
    QCOMPARE(now(), QStringList{});
    // Undo brings the mark back as it was, without a question: the answer was kept.
    const int asked = questions;
    session.undo();
    QCOMPARE(now(), QStringList{"Hors dictionnaire : ligne 1, XQZ"});
    QCOMPARE(questions, asked);
    // A letter in the other row asks only about that row.
    session.typeText(cellindex::of(3, 1), QStringLiteral("S"));
    QCOMPARE(questions, asked + 1);
    QCOMPARE(now(), QStringList{"Hors dictionnaire : ligne 1, XQZ"});
}

// A black square painted at the end of a run, then at the start of another, leaves a
// shorter run beside it, checked again.
void GridCheckTests::blackAtARunsEnds_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<int>("end");   // painted first, the first run's last cell
    QTest::addColumn<int>("start"); // then the second run's first cell
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("across") << QStringList{"XQZ.", "####", ".XQZ"} << 4 << cellindex::of(3, 1) << "ligne 1" << "ligne 3";
    QTest::newRow("down") << QStringList{"X#.", "Q#X", "Z#Q", ".#Z"} << cellindex::of(4, 1) << 3 << "colonne A" << "colonne C";
}

void GridCheckTests::blackAtARunsEnds()
{
    QFETCH(QStringList, grid);
    QFETCH(int, end);
    QFETCH(int, start);
    QFETCH(QString, first);
    QFETCH(QString, second);
    EditSession session;
    gridcheck::LiveCheck check(fixtureFits());
    auto board = [&] { return runs::Board::of(session.grid(), int(grid.size()), int(grid.first().size())); };
    session.onCellsChanged = [&](const std::vector<int> &cells) { check.update(board(), cells); };
    session.load(records(grid));
    const QString impasse = QStringLiteral("Impasse : %1, %2, aucun mot");
    const QString notAWord = QStringLiteral("Hors dictionnaire : %1, XQZ");
    QCOMPARE(faultsAsAfresh(check, board()), (QStringList{impasse.arg(first, "XQZ_"), impasse.arg(second, "_XQZ")}));
    session.paintBlack(end);
    QCOMPARE(faultsAsAfresh(check, board()), (QStringList{notAWord.arg(first), impasse.arg(second, "_XQZ")}));
    session.paintBlack(start);
    QCOMPARE(faultsAsAfresh(check, board()), (QStringList{notAWord.arg(first), notAWord.arg(second)}));
}

// A black square erased at the end of a word of 20 letters makes a run of 21 cells: an
// impasse; its last letter typed, the run is outside the dictionary; black again, a word.
void GridCheckTests::runPastTwentyFollowed()
{
    EditSession session;
    gridcheck::LiveCheck check(fixtureFits());
    auto board = [&] { return runs::Board::of(session.grid(), 2, 21); };
    session.onCellsChanged = [&](const std::vector<int> &cells) { check.update(board(), cells); };
    session.load(records({"ANTICONSTITUTIONNELS#", QString(21, u'#')}));
    check.reset(board());
    QCOMPARE(tooltips(check.faults()), QStringList{});
    session.erase(21);
    QCOMPARE(tooltips(check.faults()), QStringList{"Impasse : ligne 1, 21 cases : aucun mot n'a plus de 20 lettres."});
    QCOMPARE(check.faultAt(1), gridcheck::Fault::Impasse);
    session.typeText(21, QStringLiteral("S"));
    QCOMPARE(tooltips(check.faults()), QStringList{"Hors dictionnaire : ligne 1, ANTICONSTITUTIONNELSS"});
    session.paintBlack(21);
    QCOMPARE(tooltips(check.faults()), QStringList{});
}

void GridCheckTests::report_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QList<int>>("figures"); // columns, rows, cells, blacks
    QTest::addColumn<QList<int>>("counts");  // words, complete, open, pairs, singles: across then down
    QTest::addColumn<double>("percent");
    QTest::addColumn<QStringList>("twice");
    QTest::addColumn<QStringList>("notWords");
    QTest::addColumn<QStringList>("impasses");
    // Across: MER, S / E, EAU / R, ___ / EAU, _. Down: MERE; E, A; RE_U; A_; SU__.
    QTest::newRow("four rows of five") << QStringList{"MER#S", "E#EAU", "R#...", "EAU#."} << QList<int>{5, 4, 20, 4}
                                      << QList<int>{4, 3, 3, 1, 1, 2, 0, 1, 4, 2} << 20.0 << QStringList{"EAU : ligne 2 et ligne 4"}
                                      << QStringList{} << QStringList{"Impasse : colonne C, RE_U, aucun mot", "Impasse : colonne E, SU__, aucun mot"};
    // Across: MER, X / E__, Q / R__, Z. Down: MER, E__, R__, XQZ.
    // Across: one run of 21 cells. Down: 21 single cells.
    QTest::newRow("a run longer than any word") << QStringList{"M" + QString(20, u'.'), QString(21, u'#')}
                                                << QList<int>{21, 2, 42, 21} << QList<int>{1, 0, 0, 0, 1, 0, 0, 0, 0, 21}
                                                << 50.0 << QStringList{} << QStringList{}
                                                << QStringList{"Impasse : ligne 1, 21 cases : aucun mot n'a plus de 20 lettres."};
    QTest::newRow("a word across and down") << QStringList{"MER#X", "E..#Q", "R..#Z"} << QList<int>{5, 3, 15, 3}
                                            << QList<int>{3, 4, 1, 2, 2, 2, 0, 0, 3, 0} << 20.0
                                            << QStringList{"MER : ligne 1 et colonne A"} << QStringList{"Hors dictionnaire : colonne E, XQZ"}
                                            << QStringList{"Impasse : ligne 3, R__, aucun mot", "Impasse : colonne C, R__, aucun mot"};
}

void GridCheckTests::report()
{
    QFETCH(QStringList, grid);
    QFETCH(QList<int>, figures);
    QFETCH(QList<int>, counts);
    QFETCH(double, percent);
    QFETCH(QStringList, twice);
    QFETCH(QStringList, notWords);
    QFETCH(QStringList, impasses);
    gridcheck::LiveCheck check(fixtureFits());
    check.reset(drawn(grid));
    const gridcheck::Report r = gridcheck::report(drawn(grid), check);
    QCOMPARE((QList<int>{r.columns, r.rows, r.cells, r.blacks}), figures);
    QCOMPARE((QList<int>{r.words.across, r.words.down, r.complete.across, r.complete.down, r.open.across, r.open.down,
                         r.pairs.across, r.pairs.down, r.singles.across, r.singles.down}),
             counts);
    QCOMPARE(r.blackPercent(), percent);
    QStringList seen;
    for (const gridcheck::Report::Twice &t : r.twice)
        seen << t.text();
    QCOMPARE(seen, twice);
    QCOMPARE(tooltips(r.notWords), notWords);
    QCOMPARE(tooltips(r.impasses), impasses);
    // The report names each impasse as its tooltip does.
    for (const gridcheck::RunFault &fault : r.impasses)
        QVERIFY2(fault.tooltip().contains(fault.reportLine()), qPrintable(fault.reportLine()));
}

// The kinds of a grid's words, counted by hand. Across: MAISON (common), RAS (rare), ZUT (the
// author's), FUMAT (a literary form), SES (a rare verb form: rare). Down: MER (common), PEDE
// (never proposed). Every other run is of one cell.
void GridCheckTests::wordKinds()
{
    using namespace wordscores;
    const ScoredWords source({{"MAISON", order::Common + 3}, {"PEDE", order::NeverProposed}, {"ZUT", order::Own},
                              {"RAS", order::Rare}, {"MER", order::Common}, {"FUMAT", order::LiteraryOnly},
                              {"SES", order::RareVerbForm}, {"ZYTHUM", order::Rare}});
    const QStringList drawnGrid{"MAISON###P",
                                "E########E",
                                "RAS#ZUT##D",
                                "#########E",
                                "FUMAT#SES#"};
    gridcheck::LiveCheck check(fixtureFits());
    check.reset(drawn(drawnGrid));
    const gridcheck::Report r = gridcheck::report(drawn(drawnGrid), check, &source);
    const gridcheck::WordKinds &k = r.kinds;
    QVERIFY(k.scored);
    auto names = [](const std::vector<std::pair<QString, runs::Run>> &list) {
        QStringList out;
        for (const auto &[word, run] : list)
            out << word + QStringLiteral(" : ") + run.name();
        return out;
    };
    QCOMPARE((QList<int>{k.common, k.rare, k.literary, k.neverProposed, k.own}), (QList<int>{2, 2, 1, 1, 1}));
    QCOMPARE(names(k.rareWords), (QStringList{"RAS : ligne 3", "SES : ligne 5"}));
    QCOMPARE(names(k.literaryWords), QStringList{"FUMAT : ligne 5"});
    QCOMPARE(names(k.neverProposedWords), QStringList{"PEDE : colonne J"});
    QCOMPARE(k.summary(), QStringLiteral("Mots courants : 2 ; rares : 2 ; formes littéraires : 1 ; jamais proposés : 1 ; à vous : 1."));
    // Without a source, nothing is counted.
    QVERIFY(!gridcheck::report(drawn(drawnGrid), check).kinds.scored);
}

int runGridCheckTests(int argc, char **argv)
{
    GridCheckTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "GridCheckTests.moc"
