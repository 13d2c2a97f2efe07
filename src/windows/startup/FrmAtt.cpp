// "Chargement en cours..."
#include "windows/startup/FrmAtt.h"

#include "core/editor/Colours.h"
#include "ui/Look.h"

#include <QCloseEvent>
#include <QLabel>

namespace vorane {

frmAtt::frmAtt()
{
    setObjectName(QStringLiteral("frmAtt"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(ui::tw(4170), ui::tw(1920));
    setCursor(Qt::WaitCursor);
    ui::setWindowBackColour(this, colours::Grey);
    auto *frame = new QLabel(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setGeometry(rect());
    Label3 = new QLabel(QStringLiteral("Chargement en cours..."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 9.75));
    ui::place(Label3, 180, 780, 3855, 315);
    ui::fitWindowFonts(this);
    ui::centre(this);
}

void frmAtt::closeEvent(QCloseEvent *event)
{
    // A close request from the window system is ignored: behind this window the grid
    // window is still opening, hidden, and would be left without anything shown.
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}

} // namespace vorane
