// What every printed page keeps clear of the paper's edge.
#pragma once

class QPrinter;

namespace vorane::ui {

// The blank border, in millimetres, kept on every side of a printed page at least; more
// where the printer says it cannot print closer to the edge.
inline constexpr double PaperMargin = 10;

// Sets the printer's margins to the larger of its own (the user's choice, the printer's
// unprintable border) and PaperMargin, and the painter's page to the area inside them,
// so that nothing printed is cut by the printer. Call after the printer dialog.
void keepInsidePrintableArea(QPrinter &printer);

} // namespace vorane::ui
