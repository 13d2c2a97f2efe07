// Design units and looks.
#include "ui/Look.h"

#include "ui/Pictures.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace vorane::ui {

QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

void place(QWidget *widget, double left, double top, double width, double height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

QColor toQColor(Colour colour)
{
    if (colour & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (colour & 0xFFu) {
        case 0x05: return palette.color(QPalette::Base);
        case 0x08: return palette.color(QPalette::Text);
        case 0x0F: return palette.color(QPalette::Button);
        case 0x12: return palette.color(QPalette::ButtonText);
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

void setBackColour(QWidget *widget, Colour back)
{
    QPalette palette = widget->palette();
    const QColor colour = toQColor(back);
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, Colour text)
{
    QPalette palette = widget->palette();
    const QColor colour = toQColor(text);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void setColours(QWidget *widget, Colour back, Colour text)
{
    setBackColour(widget, back);
    setTextColour(widget, text);
}

QFont designFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    const QString lower = family.toLower();
    QFont font;
    if (lower.contains(QLatin1String("lucida console"))) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"), QStringLiteral("monospace")});
    } else if (lower.contains(QLatin1String("serif")) && !lower.contains(QLatin1String("sans"))) {
        font.setFamilies({QStringLiteral("MS Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"), QStringLiteral("serif")});
        font.setStyleHint(QFont::Serif);
    } else {
        font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

void fitText(QLabel *label)
{
    QFont font = label->font();
    const int room = label->contentsRect().width() - 2;
    while (font.pointSizeF() > 6.0 && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
}

void centre(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size().isValid() && window->isVisible() ? window->frameGeometry().size() : window->size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QCursor pointerFromFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QCursor(Qt::ArrowCursor);
    QImage image(path);
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    QPoint hotSpot(image.width() / 2, image.height() / 2);
    for (Pointer p : {Pointer::Pencil, Pointer::Eraser, Pointer::Grey, Pointer::Black})
        if (info.fileName().compare(QLatin1String(pointerFileName(p)), Qt::CaseInsensitive) == 0)
            hotSpot = pointerHotSpot(p);
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

} // namespace vorane::ui
