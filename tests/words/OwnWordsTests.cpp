// The author's own words: how they join the dictionary's words, how lines are folded and
// decoded, and how the list file survives damage, a crash or a full disk during a write,
// and several Vorane changing it at once.
#include "core/editor/Runs.h"
#include "core/storage/Dictionary.h"
#include "core/words/CombinedSource.h"
#include "core/words/Crossings.h"
#include "core/words/OwnWords.h"
#include "core/words/OwnWordsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <optional>

#include <csignal>
#include <sys/resource.h>

using namespace vorane;

namespace {

// Column 5 sorted as the built dictionary is, PORTE stored twice; column 3 for crossings.
std::map<int, QStringList> baseColumns()
{
    return {
        {3, {"BON", "SON"}},
        {5, {"ABRIS", "CABLE", "MERLE", "PORTE", "PORTE", "ZEBRE"}},
    };
}

QStringList everyWord(const WordSource &source, int length)
{
    QStringList out;
    for (int i = 0; i < source.count(length); ++i)
        out << source.word(length, static_cast<std::uint32_t>(i));
    return out;
}

QStringList found(const WordSource &source, const QString &pattern)
{
    const int length = static_cast<int>(pattern.size());
    return source.words(length, source.match(pattern, length));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Files may grow no larger than `bytes` while it lives, as on a disk with no room left:
// a write past that fails (EFBIG) instead of ending the program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

class OwnWordsTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // The dictionary with the author's words.
    void searchesSeeTheOwnWords_data();
    void searchesSeeTheOwnWords();
    void deadEndRuleSeesTheOwnWords_data();
    void deadEndRuleSeesTheOwnWords();

    // Folding and importing lines.
    void foldedLikeTheDictionary_data();
    void foldedLikeTheDictionary();
    void importReportsWhatItLeftOut();
    void importDecodesEachLine_data();
    void importDecodesEachLine();
    void handWrittenListIsReadSorted();

    // The list file.
    void changesAreKeptAcrossRuns();
    void addingARemovedWordBringsItBack();
    void anotherVoraneChangedTheFile();
    void damagedFileIsToldOnceAndKept_data();
    void damagedFileIsToldOnceAndKept();
    void unwritableFolderChangesNothing();
    void crashDuringWriteLeavesAWholeList();
    void severalVoraneAtOnceLoseNothing();
    void failedWriteKeepsTheList_data();
    void failedWriteKeepsTheList();
    void stoppedImportWritesNothing();

private:
    std::shared_ptr<const Dictionary> m_dictionary;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void OwnWordsTests::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = std::make_unique<QTemporaryDir>();
    Status status;
    m_dictionary = Dictionary::load(test::makeDictionary(*m_dir, baseColumns()), &status);
    QVERIFY2(m_dictionary, qPrintable(status.message));
    OwnWordsStore::instance().setFolder(m_folder->path());
}

void OwnWordsTests::cleanup()
{
    OwnWordsStore::instance().setFolder(QString());
    m_dictionary.reset();
    m_folder.reset();
    m_dir.reset();
}

void OwnWordsTests::searchesSeeTheOwnWords_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::newRow("nothing changed") << none << none << "_____" << QStringList{"ABRIS", "CABLE", "MERLE", "PORTE", "PORTE", "ZEBRE"};
    QTest::newRow("added in its place") << QStringList{"DIDON"} << none << "_____"
                                        << QStringList{"ABRIS", "CABLE", "DIDON", "MERLE", "PORTE", "PORTE", "ZEBRE"};
    QTest::newRow("added first and last") << QStringList{"AARON", "ZZZZZ"} << none << "_____"
                                          << QStringList{"AARON", "ABRIS", "CABLE", "MERLE", "PORTE", "PORTE", "ZEBRE", "ZZZZZ"};
    QTest::newRow("two added at one place") << QStringList{"DORIS", "DIDON"} << none << "_____"
                                            << QStringList{"ABRIS", "CABLE", "DIDON", "DORIS", "MERLE", "PORTE", "PORTE", "ZEBRE"};
    QTest::newRow("a dictionary word added is not doubled") << QStringList{"CABLE"} << none << "_____"
                                                            << QStringList{"ABRIS", "CABLE", "MERLE", "PORTE", "PORTE", "ZEBRE"};
    QTest::newRow("removed") << none << QStringList{"MERLE"} << "_____" << QStringList{"ABRIS", "CABLE", "PORTE", "PORTE", "ZEBRE"};
    QTest::newRow("removed, stored twice") << none << QStringList{"PORTE"} << "_____" << QStringList{"ABRIS", "CABLE", "MERLE", "ZEBRE"};
    QTest::newRow("added where one was removed") << QStringList{"MERLO"} << QStringList{"MERLE"} << "_____"
                                                 << QStringList{"ABRIS", "CABLE", "MERLO", "PORTE", "PORTE", "ZEBRE"};
    QTest::newRow("pattern: added fit, removed do not") << QStringList{"DORIS", "MORSE", "DIDON"} << QStringList{"PORTE"} << "_O___"
                                                        << QStringList{"DORIS", "MORSE"};
    QTest::newRow("pattern: only a removed word fits") << none << QStringList{"ZEBRE"} << "Z____" << QStringList{};
    QTest::newRow("pattern: base and added interleaved") << QStringList{"CARRE", "PARIS"} << QStringList{"MERLE"} << "__R__"
                                                         << QStringList{"ABRIS", "CARRE", "PARIS", "PORTE", "PORTE"};
    QTest::newRow("pattern in small letters") << QStringList{"DIDON"} << none << "d___n" << QStringList{"DIDON"};
}

// Every way to ask the source agrees: the matcher in the column's order, the listing by
// number, anyFits; built at once or one change at a time.
void OwnWordsTests::searchesSeeTheOwnWords()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);

    auto atOnce = CombinedSource::make(m_dictionary, added, removed);
    auto stepByStep = CombinedSource::make(m_dictionary, {}, {});
    for (const QString &word : removed)
        stepByStep = stepByStep->withRemoved(word, true);
    for (const QString &word : added)
        stepByStep = stepByStep->withAdded(word, true);

    for (const auto &source : {atOnce, stepByStep}) {
        QCOMPARE(found(*source, pattern), expected);
        QCOMPARE(source->anyFits(pattern, 5), !expected.isEmpty());
        // The Dico window's column: every word of the length, numbered in order.
        QStringList all = found(*source, QStringLiteral("_____"));
        QCOMPARE(everyWord(*source, 5), all);
        QCOMPARE(source->word(5, static_cast<std::uint32_t>(all.size())), QString());
        for (const QString &word : removed) {
            QVERIFY(!source->holds(word));
            QVERIFY(!source->anyFits(word, 5));
            QVERIFY(!all.contains(word));
        }
        for (const QString &word : added)
            QVERIFY(source->holds(word));
        // Lengths nobody touched are the dictionary's own.
        QCOMPARE(everyWord(*source, 3), (QStringList{"BON", "SON"}));
    }

    // Taking every change back gives the dictionary again.
    auto undone = stepByStep;
    for (const QString &word : added)
        undone = undone->withAdded(word, false);
    for (const QString &word : removed)
        undone = undone->withRemoved(word, false);
    QCOMPARE(everyWord(*undone, 5), baseColumns()[5]);
}

void OwnWordsTests::deadEndRuleSeesTheOwnWords_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("deadEnd");

    QTest::newRow("no word for the crossing") << QStringList{} << QStringList{} << "DIDON" << true;
    QTest::newRow("an added word fills it") << QStringList{"DON"} << QStringList{} << "DIDON" << false;
    QTest::newRow("a dictionary word fills it") << QStringList{} << QStringList{} << "BALSA" << false;
    QTest::newRow("that word removed") << QStringList{} << QStringList{"BON"} << "BALSA" << true;
}

// A run of five across row 1; column A crosses it with "?ON" below (rows 2 and 3).
void OwnWordsTests::deadEndRuleSeesTheOwnWords()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QFETCH(QString, word);
    QFETCH(bool, deadEnd);

    runs::Board board;
    board.rows = 7;
    board.columns = 7;
    for (int black : {6, 27, 28, 29, 30, 76})
        board.black[black - 1] = true;
    board.text[26 - 1] = QStringLiteral("O");
    board.text[51 - 1] = QStringLiteral("N");
    const auto source = CombinedSource::make(m_dictionary, added, removed);
    crossings::CrossingCheck check(board, {1, 2, 3, 4, 5}, crossings::sourceFits(source));
    const std::optional<crossings::DeadEnd> blocked = check.check(word);
    QCOMPARE(blocked.has_value(), deadEnd);
    if (blocked)
        QCOMPARE(blocked->run, QStringLiteral("colonne A"));
}

void OwnWordsTests::foldedLikeTheDictionary_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("folded"); // empty: not a word

    QTest::newRow("plain") << "Paris" << "PARIS";
    QTest::newRow("accents") << "Élève" << "ELEVE";
    QTest::newRow("cedilla and diaeresis") << "Façade naïve" << "";
    QTest::newRow("cedilla") << "Façade" << "FACADE";
    QTest::newRow("trailing hyphen") << "Noël-" << "";
    QTest::newRow("decomposed accent") << QStringLiteral("e\u0301te\u0301") << "ETE";
    QTest::newRow("oe ligature") << "Œuvre" << "OEUVRE";
    QTest::newRow("ae ligature") << "ægide" << "AEGIDE";
    QTest::newRow("apostrophe") << "aujourd'hui" << "";
    QTest::newRow("typographic apostrophe") << "l’eau" << "";
    QTest::newRow("digits") << "b2b" << "";
    QTest::newRow("hyphen") << "porte-clé" << "";
    QTest::newRow("space inside") << "pomme de" << "";
    QTest::newRow("spaces around and CR") << "  Noël \r" << "NOEL";
    QTest::newRow("too short") << "ab" << "";
    QTest::newRow("shortest") << "abc" << "ABC";
    QTest::newRow("longest") << QString(20, QLatin1Char('a')) << QString(20, QLatin1Char('A'));
    QTest::newRow("too long") << "anticonstitutionnellement" << "";
    QTest::newRow("oe makes it too long") << QStringLiteral("œ").repeated(11) << "";
    QTest::newRow("not a Latin letter") << "ωμέγα" << "";
}

void OwnWordsTests::foldedLikeTheDictionary()
{
    QFETCH(QString, line);
    QFETCH(QString, folded);
    QCOMPARE(ownwords::fold(line).value_or(QString()), folded);
}

void OwnWordsTests::importReportsWhatItLeftOut()
{
    const QString list = m_dir->filePath(QStringLiteral("liste.txt"));
    writeAll(list, QStringLiteral("\uFEFFÉlodie\ncœur\r\nl'eau\n\n2024\nab\nCABLE\nélodie\nporte\n").toUtf8());
    OwnWordsStore &store = OwnWordsStore::instance();
    store.over(m_dictionary);
    QVERIFY(store.remove(QStringLiteral("PORTE")));
    const OwnWordsStore::ImportReport report = store.importFile(list);
    QVERIFY(report.status);
    QCOMPARE(report.added, 3); // ELODIE, COEUR, and PORTE proposed again
    QCOMPARE(report.known, 2); // CABLE is in the dictionary, ELODIE came already
    QCOMPARE(store.lists().added, (QStringList{"COEUR", "ELODIE"}));
    QCOMPARE(store.lists().removed, QStringList{});
    QCOMPARE(report.text(), QStringLiteral("3 mots ajoutés à mes mots.\n"
                                           "2 mots déjà proposés.\n"
                                           "3 lignes ignorées : « l'eau » (ligne 3), « 2024 » (ligne 5), « ab » (ligne 6)"));

    QCOMPARE(ownwords::ignoredReport({{7, QStringLiteral("x")}}), QStringLiteral("1 ligne ignorée : « x » (ligne 7)"));
    // A long list of long lines still makes a box that fits: three a line, each cut short.
    QList<std::pair<int, QString>> many;
    for (int i = 1; i <= 12; ++i)
        many.append({i, QStringLiteral("%1").arg(i)});
    many[1].second = QString(200, QLatin1Char('x'));
    const QStringList lines = ownwords::ignoredReport(many).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("12 lignes ignorées : « 1 » (ligne 1), « %1… » (ligne 2), « 3 » (ligne 3),").arg(QString(29, QLatin1Char('x'))));
    QCOMPARE(lines[3], QStringLiteral("« 10 » (ligne 10), …"));

    const OwnWordsStore::ImportReport missing = store.importFile(m_dir->filePath(QStringLiteral("absente.txt")));
    QVERIFY(!missing.status);
    QVERIFY(missing.status.message.contains(QStringLiteral("absente.txt")));
}

void OwnWordsTests::importDecodesEachLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QList<int>>("notUtf8");
    QTest::addColumn<bool>("windows1252");

    QTest::newRow("UTF-8 throughout") << QStringLiteral("Élodie\nŒdipe\nNoël\n").toUtf8()
                                      << QStringList{"ELODIE", "OEDIPE", "NOEL"} << QList<int>{} << false;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Élodie\n").toUtf8() << QStringList{"ELODIE"}
                                     << QList<int>{} << false;
    // A list with one line of stray bytes was read whole as Latin-1: every accent was lost.
    QTest::newRow("one line not UTF-8 among UTF-8 lines")
        << QStringLiteral("Élodie\nŒdipe\nNoël\n").toUtf8() + QByteArray("\xFF\xFE\n")
        << QStringList{"ELODIE", "OEDIPE", "NOEL"} << QList<int>{4} << false;
    QTest::newRow("a Latin-1 line among UTF-8 lines") << QStringLiteral("Élodie\n").toUtf8() + QByteArray("Ma\xEFs\nporte\n")
                                                      << QStringList{"ELODIE", "PORTE"} << QList<int>{2} << false;
    QTest::newRow("Latin-1 file") << QByteArray("\xC9lodie\nNo\xEBl\nporte\n") << QStringList{"ELODIE", "NOEL", "PORTE"}
                                  << QList<int>{} << true;
    QTest::newRow("Windows-1252 file") << QByteArray("\x8C" "dipe\nc\x9Cur\n\x8A" "arpa\n") << QStringList{"OEDIPE", "COEUR", "SARPA"}
                                       << QList<int>{} << true;
    QTest::newRow("plain ASCII and one stray byte") << QByteArray("porte\n\xFF\n") << QStringList{"PORTE"} << QList<int>{} << true;
}

void OwnWordsTests::importDecodesEachLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, words);
    QFETCH(QList<int>, notUtf8);
    QFETCH(bool, windows1252);
    const ownwords::Imported imported = ownwords::importLines(bytes);
    QCOMPARE(imported.words, words);
    QCOMPARE(imported.notUtf8, notUtf8);
    QCOMPARE(imported.windows1252, windows1252);

    // What the author reads about it.
    const QString list = m_dir->filePath(QStringLiteral("liste.txt"));
    writeAll(list, bytes);
    OwnWordsStore &store = OwnWordsStore::instance();
    store.over(m_dictionary);
    const QString report = store.importFile(list).text();
    QCOMPARE(report.contains(QStringLiteral("lue en Windows-1252")), windows1252);
    if (notUtf8 == QList<int>{4})
        QVERIFY2(report.endsWith(QStringLiteral("1 ligne ignorée, qui n'est pas en UTF-8 : ligne 4")), qPrintable(report));
    QCOMPARE(ownwords::notUtf8Report({3, 5}), QStringLiteral("2 lignes ignorées, qui ne sont pas en UTF-8 : lignes 3, 5"));
}

// A list written by hand, in any order and with a word twice, is the same list sorted.
void OwnWordsTests::handWrittenListIsReadSorted()
{
    const ownwords::Parsed parsed = ownwords::parse("ZOE\nabel\n-ZEBRE\nZOE\nMARNE\n-BON\n");
    QVERIFY(!parsed.damaged);
    QCOMPARE(parsed.lists.added, (QStringList{"ABEL", "MARNE", "ZOE"}));
    QCOMPARE(parsed.lists.removed, (QStringList{"BON", "ZEBRE"}));
}

void OwnWordsTests::changesAreKeptAcrossRuns()
{
    OwnWordsStore &store = OwnWordsStore::instance();
    QSignalSpy changed(&store, &OwnWordsStore::changed);
    const auto before = store.over(m_dictionary);
    QVERIFY(store.add(QStringLiteral("DIDON")));
    QVERIFY(store.remove(QStringLiteral("MERLE")));
    QVERIFY(store.remove(QStringLiteral("DIDON"))); // an added word dropped is simply no longer added
    QVERIFY(store.add(QStringLiteral("AARON")));
    QVERIFY(store.add(QStringLiteral("AARON"))); // no change: nothing written, nothing told
    QCOMPARE(changed.count(), 4);
    // Each change gives a new source, so what was made from the last one is made again.
    const auto after = store.over(m_dictionary);
    QVERIFY(after != before);
    QCOMPARE(store.over(m_dictionary), after);
    QCOMPARE(found(*after, QStringLiteral("_____")), (QStringList{"AARON", "ABRIS", "CABLE", "PORTE", "PORTE", "ZEBRE"}));

    const QString path = store.filePath();
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_folder->path()).absolutePath());
    // Read afresh, as the next start of the program does.
    store.setFolder(m_folder->path());
    QCOMPARE(store.lists().added, QStringList{"AARON"});
    QCOMPARE(store.lists().removed, QStringList{"MERLE"});
    QVERIFY(!store.takeProblem());
    QCOMPARE(found(*store.over(m_dictionary), QStringLiteral("_____")),
             (QStringList{"AARON", "ABRIS", "CABLE", "PORTE", "PORTE", "ZEBRE"}));

    QVERIFY(store.unadd(QStringLiteral("AARON")));
    QVERIFY(store.restore(QStringLiteral("MERLE")));
    QVERIFY(store.lists().empty());
    QCOMPARE(everyWord(*store.over(m_dictionary), 5), baseColumns()[5]);
}

// A dictionary word the author dropped and then adds (Ctrl+M, « Mes mots ») is simply no
// longer dropped: it is back in the searches, and the file holds neither list.
void OwnWordsTests::addingARemovedWordBringsItBack()
{
    OwnWordsStore &store = OwnWordsStore::instance();
    store.over(m_dictionary);
    QVERIFY(store.remove(QStringLiteral("MERLE")));
    QVERIFY(!found(*store.over(m_dictionary), QStringLiteral("M____")).contains(QStringLiteral("MERLE")));
    QVERIFY(store.add(QStringLiteral("MERLE")));
    QVERIFY(store.lists().empty());
    QCOMPARE(found(*store.over(m_dictionary), QStringLiteral("M____")), QStringList{"MERLE"});
    store.setFolder(m_folder->path());
    QVERIFY(store.lists().empty());
    QCOMPARE(everyWord(*store.over(m_dictionary), 5), baseColumns()[5]);
}

// Two Vorane at once: a change starts from the file as the other one left it.
void OwnWordsTests::anotherVoraneChangedTheFile()
{
    OwnWordsStore &store = OwnWordsStore::instance();
    store.over(m_dictionary);
    QVERIFY(store.add(QStringLiteral("DIDON")));
    QThread::msleep(20); // a later modification time
    writeAll(store.filePath(), ownwords::format({{"AARON", "DIDON"}, {"ZEBRE"}}));
    QVERIFY(store.add(QStringLiteral("MORSE")));
    QCOMPARE(store.lists().added, (QStringList{"AARON", "DIDON", "MORSE"}));
    QCOMPARE(store.lists().removed, QStringList{"ZEBRE"});
    QCOMPARE(ownwords::parse(readAll(store.filePath())).lists, store.lists());
    QCOMPARE(found(*store.over(m_dictionary), QStringLiteral("_____")),
             (QStringList{"AARON", "ABRIS", "CABLE", "DIDON", "MERLE", "MORSE", "PORTE", "PORTE"}));
}

void OwnWordsTests::damagedFileIsToldOnceAndKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("where");

    QTest::newRow("not UTF-8") << QByteArray("DIDON\n\xE9lodie\n") << "ce n'est pas un texte UTF-8";
    QTest::newRow("a line that is no word") << QByteArray("DIDON\nMERLE 2\n") << "ligne 2";
    QTest::newRow("binary") << QByteArray("\x00\x01\x02PK\x03\x04", 8) << "ce n'est pas un texte UTF-8";
}

void OwnWordsTests::damagedFileIsToldOnceAndKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, where);
    OwnWordsStore &store = OwnWordsStore::instance();
    const QString path = store.filePath();
    writeAll(path, bytes);
    store.setFolder(m_folder->path());

    const std::optional<QString> problem = store.takeProblem();
    QVERIFY(problem);
    QVERIFY2(problem->contains(QDir::toNativeSeparators(path)) && problem->contains(where), qPrintable(*problem));
    QVERIFY(problem->contains(QStringLiteral("dictionnaire seul")));
    QVERIFY(!store.takeProblem()); // once

    // The dictionary alone, and the file as it was.
    QCOMPARE(found(*store.over(m_dictionary), QStringLiteral("_____")), baseColumns()[5]);
    QVERIFY(store.lists().empty());
    QCOMPARE(readAll(path), bytes);

    // The first change keeps a copy of the damaged file beside the new list.
    QVERIFY(store.add(QStringLiteral("AARON")));
    QCOMPARE(readAll(m_folder->filePath(QStringLiteral("mes-mots.abime.txt"))), bytes);
    QCOMPARE(ownwords::parse(readAll(path)).lists.added, QStringList{"AARON"});
    QVERIFY(store.add(QStringLiteral("DIDON")));
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("mes-mots.abime-2.txt"))));
}

void OwnWordsTests::unwritableFolderChangesNothing()
{
    OwnWordsStore &store = OwnWordsStore::instance();
    // A folder where the file should be: it can be neither read nor replaced.
    QVERIFY(QDir(m_folder->path()).mkdir(QLatin1String(OwnWordsStore::FileName)));
    store.setFolder(m_folder->path());
    const std::optional<QString> problem = store.takeProblem();
    QVERIFY(problem && problem->contains(QStringLiteral("ne peut pas être lue")));
    const auto source = store.over(m_dictionary);
    QSignalSpy changed(&store, &OwnWordsStore::changed);
    const Status added = store.add(QStringLiteral("DIDON"));
    QVERIFY(!added);
    QVERIFY(!added.message.isEmpty());
    QCOMPARE(changed.count(), 0);
    QVERIFY(store.lists().empty());
    QCOMPARE(store.over(m_dictionary), source);
    QVERIFY(QFileInfo(store.filePath()).isDir());
}

// A helper writes the list again and again, one more word each time, and is killed at a
// random moment: the file is always a whole list, the last one it reported or the next.
void OwnWordsTests::crashDuringWriteLeavesAWholeList()
{
    QRandomGenerator random(20261214);
    const QString path = m_folder->filePath(QLatin1String(OwnWordsStore::FileName));
    for (int run = 0; run < 25; ++run) {
        QFile::remove(path);
        QProcess hammer;
        hammer.start(QStringLiteral(VORANE_OWNWORDSHAMMER), {m_folder->path()});
        QVERIFY(hammer.waitForStarted(10000));
        QByteArray said;
        while (!said.contains("READY") && hammer.waitForReadyRead(10000))
            said += hammer.readAllStandardOutput();
        QThread::msleep(random.bounded(2, 40));
        hammer.kill();
        hammer.waitForFinished(10000);
        said += hammer.readAllStandardOutput();

        int lastAck = -1;
        static const QRegularExpression ack(QStringLiteral("^ACK (\\d+)$"), QRegularExpression::MultilineOption);
        for (auto it = ack.globalMatch(QString::fromLatin1(said)); it.hasNext();)
            lastAck = it.next().captured(1).toInt();
        if (lastAck < 0 && !QFileInfo::exists(path))
            continue; // killed before its first write ended
        const ownwords::Parsed parsed = ownwords::parse(readAll(path));
        QVERIFY2(!parsed.damaged, qPrintable(QStringLiteral("run %1, line %2").arg(run).arg(parsed.badLine)));
        const int words = static_cast<int>(parsed.lists.added.size());
        QVERIFY2(words == lastAck + 1 || words == lastAck + 2,
                 qPrintable(QStringLiteral("run %1: %2 words, last reported %3").arg(run).arg(words).arg(lastAck)));
    }
}

// Several Vorane add and drop words as fast as they can, each its own words: every word
// ends where its last change put it. Before the list was changed under a lock, one change
// in five could be lost.
void OwnWordsTests::severalVoraneAtOnceLoseNothing()
{
    constexpr int Count = 60;
    const QStringList prefixes{"PA", "PB", "PC"};
    std::vector<std::unique_ptr<QProcess>> hammers;
    for (const QString &prefix : prefixes) {
        hammers.push_back(std::make_unique<QProcess>());
        hammers.back()->start(QStringLiteral(VORANE_OWNWORDSHAMMER), {m_folder->path(), prefix, QString::number(Count)});
    }
    for (auto &hammer : hammers) {
        QVERIFY(hammer->waitForFinished(120000));
        QVERIFY2(hammer->exitCode() == 0, hammer->readAllStandardError().constData());
    }
    QStringList added, removed;
    for (const QString &prefix : prefixes)
        for (int n = 0; n < Count; ++n) {
            QString word = prefix;
            for (int k = n, i = 0; i < 4; ++i, k /= 26)
                word += QChar(u'A' + k % 26);
            (n % 3 == 2 ? removed : added).append(word);
        }
    ownwords::sortUnique(added);
    ownwords::sortUnique(removed);
    const ownwords::Parsed parsed = ownwords::parse(readAll(OwnWordsStore::instance().filePath()));
    QVERIFY(!parsed.damaged);
    QCOMPARE(parsed.lists.added.size(), added.size());
    QCOMPARE(parsed.lists.added, added);
    QCOMPARE(parsed.lists.removed, removed);
}

void OwnWordsTests::failedWriteKeepsTheList_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a word added") << "add";
    QTest::newRow("a word dropped") << "remove";
    QTest::newRow("a list imported") << "import";
}

// A disk with no room left: the write of the new list fails part way. The list stays whole
// as it was, and the author is told. It used to be replaced by the part written, most
// often nothing at all, and the change was taken as done.
void OwnWordsTests::failedWriteKeepsTheList()
{
    QFETCH(QString, change);
    OwnWordsStore &store = OwnWordsStore::instance();
    store.over(m_dictionary);
    QVERIFY(store.add(QStringLiteral("DIDON")));
    const QByteArray before = readAll(store.filePath());
    const QString list = m_dir->filePath(QStringLiteral("liste.txt"));
    writeAll(list, "Zoé\n");
    QSignalSpy changed(&store, &OwnWordsStore::changed);

    Status status;
    {
        const FileSizeLimit full(static_cast<rlim_t>(before.size() - 10));
        if (change == QLatin1String("add"))
            status = store.add(QStringLiteral("MORSE"));
        else if (change == QLatin1String("remove"))
            status = store.remove(QStringLiteral("MERLE"));
        else
            status = store.importFile(list).status;
    }
    QVERIFY(!status);
    QVERIFY2(status.message.contains(QStringLiteral("ne peut pas être enregistrée"))
                 && status.message.contains(QStringLiteral("Elle reste comme elle était")),
             qPrintable(status.message));
    QCOMPARE(readAll(store.filePath()), before);
    QCOMPARE(store.lists().added, QStringList{"DIDON"});
    QCOMPARE(store.lists().removed, QStringList{});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), (QStringList{"mes-mots.lock", "mes-mots.txt"})); // no file left half-written
    // With room again, the same change is written.
    QVERIFY(store.add(QStringLiteral("MORSE")));
    QCOMPARE(ownwords::parse(readAll(store.filePath())).lists.added, (QStringList{"DIDON", "MORSE"}));
}

// An import the author stops writes nothing, however far it had come: here it is stopped
// while another Vorane holds the list.
void OwnWordsTests::stoppedImportWritesNothing()
{
    OwnWordsStore::setInline(false);
    const auto restore = qScopeGuard([] { OwnWordsStore::setInline(true); });
    OwnWordsStore &store = OwnWordsStore::instance();
    store.over(m_dictionary);
    QVERIFY(store.add(QStringLiteral("DIDON")));
    const QByteArray before = readAll(store.filePath());
    const QString list = m_dir->filePath(QStringLiteral("liste.txt"));
    writeAll(list, "Zoe\nMorse\n");

    test::HeldFileLock other(store.lockFilePath());
    std::optional<OwnWordsStore::ImportReport> report;
    store.startImport(list, [&report](const OwnWordsStore::ImportReport &made) { report = made; });
    QVERIFY(store.busy());
    store.stopImport();
    other.release();
    QTRY_VERIFY(report.has_value());
    QVERIFY(!store.busy());
    QVERIFY(report->stopped);
    QVERIFY(report->status);
    QCOMPARE(readAll(store.filePath()), before);
    QCOMPARE(store.lists().added, QStringList{"DIDON"});

    // Not stopped, it waits for the other Vorane and goes on.
    report.reset();
    test::HeldFileLock again(store.lockFilePath());
    store.startImport(list, [&report](const OwnWordsStore::ImportReport &made) { report = made; });
    QTest::qWait(50);
    QVERIFY(!report);
    again.release();
    QTRY_VERIFY(report.has_value());
    QCOMPARE(report->added, 2);
    QCOMPARE(store.lists().added, (QStringList{"DIDON", "MORSE", "ZOE"}));
}

QTEST_GUILESS_MAIN(OwnWordsTests)
#include "OwnWordsTests.moc"
