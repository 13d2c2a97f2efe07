// Reading printed pages back: words and their boxes from `pdftotext -bbox`, pictures from `pdftoppm`.
#include "support/PdfPage.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace vorane::test {

namespace {

// Runs a poppler tool; empty output and a message in `error` when it cannot.
QByteArray runTool(const QString &tool, const QStringList &arguments, QString &error)
{
    // The tool is looked up on PATH first, so a missing tool gives its own message instead of a
    // failed process start.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        error = tool + QStringLiteral(" not found (Debian package poppler-utils)");
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    // The call waits at most 60 s. A timeout, a crash or a nonzero exit all count as failure;
    // stdout is then dropped and stderr becomes the message.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return process.readAllStandardOutput();
}

// "&amp;" is replaced last, so "&amp;lt;" becomes the literal "&lt;" and not "<".
QString unescaped(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

} // namespace

// pdftotext writes bbox HTML to stdout ("-"). Every page tag is counted, the size comes from the
// first tag, and word matching is limited to the text before the second page tag. With a 3-page
// PDF, `pages` is 3 and only first-page words are kept.
PdfPage readPdf(const QString &pdf)
{
    PdfPage page;
    const QString html = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, page.error));
    if (!page.error.isEmpty())
        return page;
    static const QRegularExpression pageTag(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordTag(
        QStringLiteral(R"re(<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">(.*?)</word>)re"));
    auto pages = pageTag.globalMatch(html);
    qsizetype firstPageEnd = html.size();
    while (pages.hasNext()) {
        const auto match = pages.next();
        if (++page.pages == 1)
            page.size = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
        else if (page.pages == 2)
            firstPageEnd = match.capturedStart();
    }
    // With one page, firstPageEnd stays at html.size() and all the text is searched.
    auto words = wordTag.globalMatch(html.left(firstPageEnd));
    while (words.hasNext()) {
        const auto m = words.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        page.words << PdfWord{unescaped(m.captured(5)), QRectF(topLeft, bottomRight)};
    }
    return page;
}

// The file's raw bytes are searched for "/Subtype /Image", with any whitespace between the two
// names.
bool pdfHasImage(const QString &pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression image(QStringLiteral(R"(/Subtype\s*/Image)"));
    return image.match(QString::fromLatin1(file.readAll())).hasMatch();
}

// -singlefile renders only the first page and writes prefix + ".png" with no page number added.
// The image is loaded before the temporary folder is removed on return.
QImage renderPdf(const QString &pdf, int dpi)
{
    QTemporaryDir dir;
    QString error;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"), pdf, prefix}, error);
    if (!error.isEmpty()) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return QImage(prefix + QStringLiteral(".png"));
}

// A stable sort by vertical centre comes first. A word starts a new line when its centre is more
// than 1.0 point from that line's first word. With centres 100.0, 100.6 and 101.3, the first two
// share a line (0.6) and the third starts one (1.3). Each line is then ordered by left edge.
QList<QList<PdfWord>> pdfLines(QList<PdfWord> words)
{
    std::stable_sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        return a.box.center().y() < b.box.center().y();
    });
    QList<QList<PdfWord>> lines;
    for (const PdfWord &word : words) {
        // Words of one line share their middle height, to within a fraction of a point.
        if (lines.isEmpty() || std::abs(lines.last().first().box.center().y() - word.box.center().y()) > 1.0)
            lines.append(QList<PdfWord>());
        lines.last() << word;
    }
    for (auto &line : lines)
        std::sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
    return lines;
}

} // namespace vorane::test
