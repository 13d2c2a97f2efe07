// Twips, colours, fonts and pointers: turning the window designs into Qt terms.
#pragma once

#include "core/editor/Colours.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QListView;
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
// A window's back colour: the window, its frames and its buttons; text boxes and lists
// keep their own white.
void setWindowBackColour(QWidget *window, Colour back);

// A font of the designs ("MS Sans Serif", "MS Serif", "Lucida Console"). Each is drawn in
// a stand-in of about the same widths: Liberation Sans, Liberation Serif, Liberation Mono.
QFont designFont(const QString &family, double points, bool bold = false, bool italic = false, bool underline = false);

// Texts a control must have room for besides the one it holds now: the widest count a
// count label will show, the widest word of a list, every help text of a help line.
void setRoomFor(QWidget *control, const QStringList &texts);
// Room in a list for the widest of the rows it holds now, in its font now.
void setRoomForRows(QListView *list);
// Where a text of a window does not fit its box, scales every font of the window by one
// factor, the largest (at most 1) at which every text fits, so that the window keeps one
// size of type. Call once the controls are built, and again when a text may have grown;
// the factor never grows back.
// Controls whose left edge is at seenWidth pixels or beyond (default: the window's width)
// are never seen and need no room. Returns the factor.
double fitWindowFonts(QWidget *window, int seenWidth = 0);

// Centres a top-level window of the given outer size (in pixels) on its screen.
void centre(QWidget *window);

// A pointer loaded from an icon file of the data directory; the arrow if the file is
// missing or not a picture.
QCursor pointerFromFile(const QString &path);

} // namespace vorane::ui
