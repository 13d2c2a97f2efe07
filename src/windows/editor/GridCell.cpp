// The grid's cell box: flat single border, centred letter, events reported by index.
#include "windows/editor/GridCell.h"

#include "ui/Look.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vorane {

GridCell::GridCell(int index, QWidget *parent)
    : QLineEdit(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("Text2_%1").arg(index));
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setMouseTracking(true);
    // The window's pointer (the tool's picture) shows over the cells too.
    unsetCursor();
    setContextMenuPolicy(Qt::PreventContextMenu);
    ui::setColours(this, m_colour, colours::WindowText);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_showing)
            emit edited(m_index, text);
    });
}

void GridCell::showCell(const Cell &cell)
{
    m_showing = true;
    if (text() != cell.text)
        setText(cell.text);
    m_showing = false;
    if (cell.backColour() != m_colour) {
        m_colour = cell.backColour();
        ui::setBackColour(this, m_colour);
    }
}

void GridCell::showFault(gridcheck::Fault fault, const QString &why)
{
    if (toolTip() != why)
        setToolTip(why);
    if (fault == m_fault)
        return;
    m_fault = fault;
    update();
}

namespace {

// The marks of a run at fault: red, thin, inside the border, so the letter and the cell's
// colour stay readable.
constexpr Colour FaultRed = 0x000000E0;

// The same event as if made with the left button: every button has the left one's effect
// on a cell, and the middle one's release would paste the X selection into it.
QMouseEvent asLeftButton(const QMouseEvent *event)
{
    const Qt::MouseButtons held = event->buttons() & ~event->button();
    const Qt::MouseButtons buttons = event->type() == QEvent::MouseButtonRelease ? Qt::MouseButtons(held & ~Qt::LeftButton)
                                                                                 : Qt::MouseButtons(held | Qt::LeftButton);
    return QMouseEvent(event->type(), event->position(), event->scenePosition(), event->globalPosition(), Qt::LeftButton,
                       buttons, event->modifiers(), event->pointingDevice());
}

} // namespace

void GridCell::mousePressEvent(QMouseEvent *event)
{
    m_pressedButton = event->button();
    QMouseEvent left = asLeftButton(event);
    QLineEdit::mousePressEvent(&left);
    emit pressed(m_index, event->button());
}

void GridCell::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressedButton == Qt::LeftButton && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressedButton = Qt::NoButton;
    QMouseEvent left = asLeftButton(event);
    QLineEdit::mouseReleaseEvent(&left);
    if (click)
        emit clicked(m_index);
}

void GridCell::mouseMoveEvent(QMouseEvent *event)
{
    QLineEdit::mouseMoveEvent(event);
    event->accept();
    emit moved(m_index, event->globalPosition());
}

void GridCell::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        event->accept();
        emit arrowKey(m_index, event->key());
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Empties the cell whichever side of the letter the click left the cursor.
        selectAll();
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    const bool chord = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!chord && !typed.isEmpty() && typed.front().isPrint()) {
        event->accept();
        type(typed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void GridCell::inputMethodEvent(QInputMethodEvent *event)
{
    // A letter composed from a dead key (^ then e) arrives here rather than as a key.
    event->accept();
    if (!event->commitString().isEmpty())
        type(event->commitString());
}

void GridCell::type(const QString &typed)
{
    if (const auto letter = letters::typed(typed)) {
        selectAll();
        insert(QString(*letter));
    }
}

void GridCell::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // The flat single border; neighbouring cells overlap by one pixel, so borders coincide.
    QPainter painter(this);
    painter.setPen(ui::toQColor(colours::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // An impasse: a thin frame inside the border. A complete run that is no word: a dot in
    // the top right corner, quieter.
    if (m_fault == gridcheck::Fault::Impasse) {
        painter.setPen(QPen(ui::toQColor(FaultRed), 1));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    } else if (m_fault == gridcheck::Fault::NotAWord) {
        const int side = std::max(3, width() / 5);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::toQColor(FaultRed));
        painter.drawEllipse(QRect(width() - side - 2, 2, side, side));
    }
}

} // namespace vorane
