// Folding, reading and writing the author's own words.
#include "core/words/OwnWords.h"

#include "core/storage/DataFiles.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace vorane::ownwords {

std::optional<QString> fold(const QString &line)
{
    return datafiles::listWord(line);
}

void sortUnique(QStringList &list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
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

// The text as UTF-8; nothing when it is not UTF-8 or holds a NUL (not text at all).
std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

// The text as UTF-8, a byte-order mark dropped; nothing when it is not UTF-8.
std::optional<QString> decode(const QByteArray &bytes)
{
    std::optional<QString> text = decodeUtf8(bytes);
    if (text && text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    return text;
}

// Windows-1252: Latin-1 but for 0x80..0x9F, where it has letters (Œ, œ, Š, Ÿ...) and
// signs; its five unused bytes stay as Latin-1 reads them.
QString fromWindows1252(QByteArrayView bytes)
{
    static constexpr char16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = byte >= 0x80 && byte < 0xA0 ? QChar(High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The lines of an imported list as text (see Imported): one decoding for a UTF-8 file, a
// look at each line for any other.
QStringList importedText(const QByteArray &bytes, Imported &imported)
{
    if (const std::optional<QString> text = decode(bytes))
        return text->split(QLatin1Char('\n'));
    const QList<QByteArray> raw = bytes.split('\n');
    QList<std::optional<QString>> utf8;
    utf8.reserve(raw.size());
    bool wideUtf8 = false; // a line that only UTF-8 reads right
    for (const QByteArray &line : raw) {
        utf8.append(decodeUtf8(line));
        wideUtf8 = wideUtf8 || (utf8.back() && !isAscii(line));
    }
    imported.windows1252 = !wideUtf8;
    QStringList lines;
    lines.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (imported.windows1252) {
            lines.append(fromWindows1252(raw[i]));
        } else if (utf8[i]) {
            lines.append(*utf8[i]);
        } else {
            imported.notUtf8.append(static_cast<int>(i + 1));
            lines.append(QString());
        }
    }
    if (!lines.isEmpty() && lines.front().startsWith(QChar(0xFEFF)))
        lines.front().remove(0, 1);
    return lines;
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
        (removed ? parsed.lists.removed : parsed.lists.added).append(*word);
    }
    // A file written by hand need not be sorted: it is sorted once, whole.
    sortUnique(parsed.lists.added);
    sortUnique(parsed.lists.removed);
    return parsed;
}

Imported importLines(const QByteArray &bytes, Progress *progress)
{
    Imported imported;
    const QStringList lines = importedText(bytes, imported);
    if (progress)
        progress->total = lines.size();
    imported.words.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (progress && i % 4096 == 0) {
            progress->done = i;
            if (progress->stop) {
                imported.stopped = true;
                return imported;
            }
        }
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (const std::optional<QString> word = fold(line))
            imported.words.append(*word);
        else
            imported.ignored.append({static_cast<int>(i + 1), line});
    }
    if (progress)
        progress->done = lines.size();
    return imported;
}

Merged mergeImported(const Lists &lists, QStringList words, const std::function<bool(const QString &)> &inDictionary)
{
    Merged merged;
    const qsizetype given = words.size();
    sortUnique(words);
    QStringList back, fresh; // taken from the removed words; new to the added ones
    std::set_intersection(words.begin(), words.end(), lists.removed.begin(), lists.removed.end(), std::back_inserter(back));
    std::set_difference(lists.removed.begin(), lists.removed.end(), back.begin(), back.end(), std::back_inserter(merged.lists.removed));
    QStringList rest;
    std::set_difference(words.begin(), words.end(), back.begin(), back.end(), std::back_inserter(rest));
    for (const QString &word : rest)
        if (!inDictionary(word))
            fresh.append(word);
    const qsizetype before = lists.added.size();
    std::set_union(lists.added.begin(), lists.added.end(), fresh.begin(), fresh.end(), std::back_inserter(merged.lists.added));
    merged.added = static_cast<int>(back.size() + merged.lists.added.size() - before);
    merged.known = static_cast<int>(given - merged.added);
    return merged;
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

QString notUtf8Report(const QList<int> &lines)
{
    if (lines.isEmpty())
        return {};
    constexpr qsizetype Shown = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < lines.size() && i < Shown; ++i)
        numbers.append(QString::number(lines[i]));
    if (lines.size() > Shown)
        numbers.append(QStringLiteral("…"));
    return lines.size() == 1 ? QStringLiteral("1 ligne ignorée, qui n'est pas en UTF-8 : ligne %1").arg(numbers.front())
                             : QStringLiteral("%1 lignes ignorées, qui ne sont pas en UTF-8 : lignes %2")
                                   .arg(lines.size())
                                   .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace vorane::ownwords
