// Folding, reading and writing the author's own words.
#include "core/words/OwnWords.h"

#include "core/storage/DataFiles.h"

#include <QStringDecoder>

#include <algorithm>

namespace vorane::ownwords {

std::optional<QString> fold(const QString &line)
{
    return datafiles::listWord(line);
}

bool insertSorted(QStringList &list, const QString &word)
{
    const auto at = std::lower_bound(list.begin(), list.end(), word);
    if (at != list.end() && *at == word)
        return false;
    list.insert(at, word);
    return true;
}

bool eraseSorted(QStringList &list, const QString &word)
{
    const auto at = std::lower_bound(list.begin(), list.end(), word);
    if (at == list.end() || *at != word)
        return false;
    list.erase(at);
    return true;
}

bool containsSorted(const QStringList &list, const QString &word)
{
    return std::binary_search(list.begin(), list.end(), word);
}

QByteArray format(const Lists &lists)
{
    QString text = QStringLiteral("# Mes mots de Vorane : un mot par ligne ; « - » devant un mot à ne plus proposer.\n");
    for (const QString &word : lists.added)
        text += word + QLatin1Char('\n');
    for (const QString &word : lists.removed)
        text += QLatin1Char('-') + word + QLatin1Char('\n');
    return text.toUtf8();
}

namespace {

// The text as UTF-8, a byte-order mark dropped; nothing when it is not UTF-8.
std::optional<QString> decode(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

Parsed parse(const QByteArray &bytes)
{
    Parsed parsed;
    const std::optional<QString> text = decode(bytes);
    if (!text) {
        parsed.damaged = true;
        return parsed;
    }
    const QStringList lines = text->split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const bool removed = line.startsWith(QLatin1Char('-'));
        const std::optional<QString> word = fold(removed ? line.mid(1) : line);
        if (!word) {
            parsed.damaged = true;
            parsed.badLine = static_cast<int>(i + 1);
            parsed.lists = {};
            return parsed;
        }
        insertSorted(removed ? parsed.lists.removed : parsed.lists.added, *word);
    }
    return parsed;
}

Imported importLines(const QByteArray &bytes)
{
    Imported imported;
    // A list in another encoding is read byte by byte as Latin-1, so that its lines
    // still show in the report of the lines left out.
    const QString text = decode(bytes).value_or(QString::fromLatin1(bytes));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (const std::optional<QString> word = fold(line))
            imported.words.append(*word);
        else
            imported.ignored.append({static_cast<int>(i + 1), line});
    }
    return imported;
}

QString ignoredReport(const QList<std::pair<int, QString>> &ignored)
{
    if (ignored.isEmpty())
        return {};
    // A message box keeps its lines as written: a few lines a line, each cut short, so
    // that a file of anything but words still gives a box that fits the screen.
    constexpr qsizetype Shown = 10, PerLine = 3, Longest = 30;
    QString report = ignored.size() == 1 ? QStringLiteral("1 ligne ignorée : ")
                                         : QStringLiteral("%1 lignes ignorées : ").arg(ignored.size());
    for (qsizetype i = 0; i < ignored.size() && i < Shown; ++i) {
        if (i > 0)
            report += i % PerLine == 0 ? QStringLiteral(",\n") : QStringLiteral(", ");
        QString line = ignored[i].second;
        if (line.size() > Longest)
            line = line.left(Longest - 1) + QStringLiteral("…");
        report += QStringLiteral("« %1 » (ligne %2)").arg(line).arg(ignored[i].first);
    }
    if (ignored.size() > Shown)
        report += QStringLiteral(", …");
    return report;
}

} // namespace vorane::ownwords
