// The margins of a printed page.
#include "ui/Paper.h"

#include <QPageLayout>
#include <QPrinter>

#include <algorithm>

namespace vorane::ui {

void keepInsidePrintableArea(QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF own = layout.margins();
    const QMarginsF unprintable = layout.minimumMargins();
    // Each side takes the largest of the page's margin, the printer's minimum and PaperMargin: own
    // 5 and unprintable 4.2 give 10, own 15 gives 15.
    auto side = [](double a, double b) { return std::max({a, b, PaperMargin}); };
    const QMarginsF margins(side(own.left(), unprintable.left()), side(own.top(), unprintable.top()),
                            side(own.right(), unprintable.right()), side(own.bottom(), unprintable.bottom()));
    // With full page off, the painter's origin is the corner inside the margins, so drawing from
    // (0, 0) stays within them.
    printer.setFullPage(false);
    printer.setPageMargins(margins, QPageLayout::Millimeter);
}

} // namespace vorane::ui
