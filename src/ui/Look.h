// Twips, colours, fonts and pointers: turning the window designs into Qt terms.
#pragma once

#include "editor/GridModel.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace vorane::ui {

// 15 twips to a logical pixel.
constexpr int tw(double twips) { return static_cast<int>(twips / 15.0 + 0.5); }
QRect twipsRect(double left, double top, double width, double height);
// Places a widget at a design position and size in twips.
void place(QWidget *widget, double left, double top, double width, double height);

// A &H00BBGGRR& value or a system colour &H800000nn& as a QColor.
QColor toQColor(Colour colour);
// Sets a widget's back and text colours.
void setColours(QWidget *widget, Colour back, Colour text);
void setBackColour(QWidget *widget, Colour back);
void setTextColour(QWidget *widget, Colour text);

// A font of the designs ("MS Sans Serif", "MS Serif", "Lucida Console"), falling back on
// the nearest family the system has.
QFont designFont(const QString &family, double points, bool bold = false, bool italic = false, bool underline = false);

// Narrows a label's font until its text fits its design width: the system's fonts
// standing in for the designs' are often wider.
void fitText(QLabel *label);

// Centres a top-level window of the given outer size (in pixels) on its screen.
void centre(QWidget *window);

// A pointer loaded from an icon file of the data directory; the arrow if the file is
// missing or not a picture.
QCursor pointerFromFile(const QString &path);

} // namespace vorane::ui
