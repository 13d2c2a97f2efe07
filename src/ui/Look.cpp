// Design units and looks.
#include "ui/Look.h"

#include "ui/Pictures.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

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

void setWindowBackColour(QWidget *window, Colour back)
{
    QPalette palette = window->palette();
    const QColor colour = toQColor(back);
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

namespace {

const char *const DesignPoints = "voraneDesignPoints";
const char *const FontFactor = "voraneFontFactor";
const char *const RoomFor = "voraneRoomFor";

// The designs' fonts are not on a free system; Liberation's three families have the
// widths of the Arial, Times and Courier families, close to the designs'.
void substituteStandIns()
{
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("MS Serif"), {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("DejaVu Serif")});
        QFont::insertSubstitutions(QStringLiteral("Lucida Console"), {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans Mono")});
        return true;
    }();
    Q_UNUSED(done);
}

// The widest of a control's texts in a font, and the pixels the control has for it;
// room 0 for a control whose text is not measured here.
struct TextRoom {
    int width = 0;
    int room = 0;
};

int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

TextRoom textRoom(const QWidget *control, const QFont &font)
{
    QStringList texts = control->property(RoomFor).toStringList();
    TextRoom result;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText)
            return {};
        texts << label->text();
        result.room = label->contentsRect().width() - 2 * label->margin();
    } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        texts << button->text();
        result.room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    } else if (const auto *list = qobject_cast<const QListView *>(control)) {
        // The item text keeps a focus margin on each side; the scroll bar may come.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        result.room = list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) - 2 * margin;
    } else {
        return {};
    }
    const QFontMetrics metrics(font);
    for (const QString &text : std::as_const(texts))
        result.width = std::max(result.width, widestLine(metrics, text));
    return result;
}

double designPoints(const QWidget *widget)
{
    const QVariant points = widget->property(DesignPoints);
    return points.isValid() ? points.toDouble() : widget->font().pointSizeF();
}

QFont scaled(const QWidget *widget, double factor)
{
    QFont font = widget->font();
    font.setPointSizeF(designPoints(widget) * factor);
    return font;
}

// The widest of a model's rows in a font, from a table of character widths: a whole
// dictionary column is measured in about a millisecond, where measuring each row as text
// would take tens.
QString widestRow(const QAbstractItemModel &model, const QFont &font)
{
    const QFontMetrics metrics(font);
    std::array<int, 128> ascii{};
    for (int c = 32; c < 128; ++c)
        ascii[c] = metrics.horizontalAdvance(QChar(c));
    QHash<char16_t, int> others;
    int widest = -1;
    QString widestText;
    for (int row = 0, rows = model.rowCount(); row < rows; ++row) {
        const QString text = model.data(model.index(row, 0)).toString();
        int width = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 128) {
                width += ascii[u];
            } else {
                auto it = others.find(u);
                if (it == others.end())
                    it = others.insert(u, metrics.horizontalAdvance(c));
                width += *it;
            }
        }
        if (width > widest) {
            widest = width;
            widestText = text;
        }
    }
    return widestText;
}

} // namespace

QFont designFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    substituteStandIns();
    // The design's own spelling, whatever the case it is asked in.
    QString name = family;
    for (const char *design : {"MS Sans Serif", "MS Serif", "Lucida Console"})
        if (family.compare(QLatin1String(design), Qt::CaseInsensitive) == 0)
            name = QLatin1String(design);
    QFont font(name);
    font.setStyleHint(name.contains(QLatin1String("Lucida"), Qt::CaseInsensitive) ? QFont::TypeWriter
                      : name.contains(QLatin1String("Sans"), Qt::CaseInsensitive)  ? QFont::SansSerif
                                                                                    : QFont::Serif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

void setRoomFor(QWidget *control, const QStringList &texts)
{
    control->setProperty(RoomFor, texts);
}

void setRoomForRows(QListView *list)
{
    setRoomFor(list, {list->model() ? widestRow(*list->model(), list->font()) : QString()});
}

double fitWindowFonts(QWidget *window, int seenWidth)
{
    if (seenWidth <= 0)
        seenWidth = window->width();
    // Style sheets (the count labels' borders) take their room only once polished.
    window->ensurePolished();
    // Each widget's design size is the size it has at the first fitting, before any
    // scaling. Every widget then gets its scaled font set, not inherited: a widget with a
    // style sheet keeps the font it had when polished and follows no parent.
    QList<QWidget *> widgets{window};
    for (QWidget *child : window->findChildren<QWidget *>())
        if (!child->isWindow())
            widgets << child;
    for (QWidget *widget : std::as_const(widgets))
        if (!widget->property(DesignPoints).isValid())
            widget->setProperty(DesignPoints, widget->font().pointSizeF());

    QList<QWidget *> controls;
    for (QWidget *widget : std::as_const(widgets))
        if (widget != window && widget->mapTo(window, QPoint(0, 0)).x() < seenWidth)
            controls << widget;
    const auto fitsAt = [&controls](double factor) {
        for (const QWidget *control : controls) {
            // One pixel spare: glyphs may reach a little beyond their advance.
            const TextRoom t = textRoom(control, scaled(control, factor));
            if (t.room > 0 && t.width > t.room - 1)
                return false;
        }
        return true;
    };
    // A window keeps the smallest factor it has needed, so that its type does not grow
    // and shrink again as its texts change (the Dico window's list from length to length).
    const QVariant current = window->property(FontFactor);
    double factor = current.isValid() ? current.toDouble() : 1.0;
    while (factor > 0.5 && !fitsAt(factor))
        factor -= 0.01;

    if (!current.isValid() || std::abs(current.toDouble() - factor) > 1e-9) {
        window->setProperty(FontFactor, factor);
        for (QWidget *widget : std::as_const(widgets))
            widget->setFont(scaled(widget, factor));
    }
    return factor;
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
