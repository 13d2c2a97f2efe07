// A printed PDF read back through poppler's command-line tools (pdftotext, pdftoppm).
#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace vorane::test {

// One word of a page, its box in points from the page's top left corner.
struct PdfWord {
    QString text;
    QRectF box;
};

struct PdfPage {
    QString error; // empty when the file was read
    int pages = 0;
    QSizeF size;          // of the first page, in points
    QList<PdfWord> words; // of the first page, in reading order
};

// The words of a PDF with their places.
PdfPage readPdf(const QString &pdf);
// True when the file holds a picture (an image XObject) rather than only text and lines.
bool pdfHasImage(const QString &pdf);
// The first page rendered as a picture; null when it cannot be rendered.
QImage renderPdf(const QString &pdf, int dpi);

// The words in lines, top to bottom, each line left to right (a line: words of one height).
QList<QList<PdfWord>> pdfLines(QList<PdfWord> words);

} // namespace vorane::test
