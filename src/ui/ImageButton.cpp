// Picture buttons.
#include "ui/ImageButton.h"

#include <QMouseEvent>

namespace vorane::ui {

// Starts at border style 0 so the frame agrees with m_borderStyle's default; mouse tracking makes
// mouseMoveEvent arrive without a held button, so hovered is sent on every move over the picture.
ImageButton::ImageButton(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMouseTracking(true);
    setBorderStyle(0);
}

void ImageButton::setBorderStyle(int style)
{
    m_borderStyle = style;
    setFrameStyle(style == 0 ? QFrame::NoFrame : (QFrame::Box | QFrame::Plain));
    setLineWidth(1);
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // A click needs a left press on this widget and a left release inside its rectangle; m_pressed
    // is cleared first, so a press dragged out and released elsewhere sends nothing.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ImageButton::mouseMoveEvent(QMouseEvent *event)
{
    emit hovered();
    QLabel::mouseMoveEvent(event);
}

void ImageButton::enterEvent(QEnterEvent *event)
{
    emit hovered();
    QLabel::enterEvent(event);
}

} // namespace vorane::ui
