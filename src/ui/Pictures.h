// The program's menu, toolbar, window and pointer pictures, drawn in code with QPainter.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>

namespace vorane {

enum class Picture {
    // main menu entries
    MenuNewGrid,      // a blank page with lines of text
    MenuOpenGrid,     // an open yellow folder with a curved arrow
    MenuWordSearch,   // an eye
    MenuDictionary,   // a green book
    MenuQuit,         // a hand pointing to the right
    // grid window toolbar
    ToolPencil,       // a red pencil
    ToolEraser,       // a pencil's eraser rubbing out a line
    ToolSelection,    // two overlapping grey squares
    ToolBlack,        // two overlapping black squares
    ToolDefinitions,  // a lined yellow notepad page
    ToolDictionary,   // a green book
    ToolWordSearch,   // an eye
    ToolPrint,        // a printer
    ToolSave,         // a floppy disk
    ToolQuit,         // a hand pointing right
    WindowIcon        // the program's 32x32 icon: a tiny crossword grid (few black squares) with a letter
};

// 32 x 32, ARGB32 premultiplied, transparent background. Needs no display.
QImage pictureImage(Picture p);
// The program's icon (Picture::WindowIcon) drawn at side x side, for the desktop's icon theme.
QImage windowIconImage(int side);
// QPixmap::fromImage(pictureImage(p)); needs a QGuiApplication.
QPixmap picture(Picture p);

// The mouse pointers used on the grid.
enum class Pointer { Pencil, Eraser, Grey, Black };

// 32 x 32 pointer picture, transparent background. Needs no display.
QImage pointerImage(Pointer p);
// The point of pointerImage(p) that designates the cell under the pointer.
QPoint pointerHotSpot(Pointer p);
// The file the pointer is stored in: "iccrayon.ico", "icgomme.ico", "icgris.ico", "icnoir.ico".
const char *pointerFileName(Pointer p);

} // namespace vorane
