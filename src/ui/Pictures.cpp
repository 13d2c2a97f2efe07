// Draws the program's 32x32 pictures and pointers with QPainter on plain QImages.
#include "ui/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <initializer_list>

namespace vorane {

namespace {

// Every drawing function below works in this 32x32 space; paint scales it to the side asked for.
constexpr int Side = 32;

// Runs `draw`, which draws on 32x32, on a transparent image of side x side with antialiasing on.
template <typename Draw>
QImage paint(Draw draw, int side = Side)
{
    // Premultiplied ARGB filled with transparency, so whatever the shapes leave uncovered stays
    // see-through, such as the corners of a pointer over a cell.
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that it is destroyed, and painting ends, before
        // the image is returned.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        // For a side of 64 the scale is 2, so a point drawn at x = 16 lands at 32; the drawings
        // never need to know the final size.
        p.scale(qreal(side) / Side, qreal(side) / Side);
        draw(p);
    }
    return img;
}

// Round joins and caps soften the corners and line ends of the small outlines drawn with this pen.
QPen pen(const QColor &c, qreal width = 1.0)
{
    QPen result(c, width);
    result.setJoinStyle(Qt::RoundJoin);
    result.setCapStyle(Qt::RoundCap);
    return result;
}

QLinearGradient vertical(qreal y0, qreal y1, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QLinearGradient diagonal(QPointF from, QPointF to, const QColor &a, const QColor &b)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// Horizontal lines from x0 to the given ends, one every `step` pixels from y.
void textLines(QPainter &p, qreal x0, qreal y, qreal step, std::initializer_list<qreal> ends,
               const QColor &c, qreal width = 1.0)
{
    p.setPen(pen(c, width));
    // Each entry of ends is one line's right end, and y moves down by step after each: six ends
    // with step 3 from y 13.5 give lines at 13.5, 16.5 and so on to 28.5.
    for (qreal x1 : ends) {
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
        y += step;
    }
}

// ---- pencil, shared by the toolbar pictures and the pointer ----

// A pencil whose tip is at the origin and whose body runs along +x for `length`,
// `width` wide. `eraserLength` is the pink end (0 for none).
void pencilAlongX(QPainter &p, qreal length, qreal width, qreal eraserLength)
{
    // For the toolbar pencil (length 39, width 7.5, eraser 5): h 3.75, cone 10.125, ferrule 4.125,
    // bodyEnd 29.875, leaving exactly 5 for the rubber.
    const qreal h = width / 2;
    const qreal cone = width * 1.35;
    const qreal ferrule = eraserLength > 0 ? width * 0.55 : 0;
    const qreal bodyEnd = length - eraserLength - ferrule;
    const QColor ink(0x40, 0x10, 0x10);
    // Widths under 6 get a slightly thinner outline; the pencils drawn below are 6 or 7.5 wide and
    // get 1.0.
    const qreal line = width >= 6 ? 1.0 : 0.9;

    // body: three faces, lit from above
    QLinearGradient body = vertical(-h, h, QColor(0xff, 0x8a, 0x7a), QColor(0x8a, 0x08, 0x08));
    body.setColorAt(0.34, QColor(0xf0, 0x40, 0x30));
    body.setColorAt(0.66, QColor(0xd0, 0x18, 0x10));
    p.setPen(pen(ink, line));
    p.setBrush(body);
    // The body runs from the base of the sharpened cone to the ferrule, or to the end when there
    // is no rubber.
    p.drawRect(QRectF(cone, -h, bodyEnd - cone, width));
    p.setPen(pen(QColor(0x90, 0x10, 0x10, 160), 0.6));
    // A faint line a third of the way up marks the edge between the top face and the middle face.
    p.drawLine(QPointF(cone + 0.5, -h / 3), QPointF(bodyEnd - 0.5, -h / 3));

    // sharpened wood, then the lead
    QPainterPath wood;
    // The wood is a triangle from the tip at the origin to the full width at x = cone.
    wood.moveTo(0, 0);
    wood.lineTo(cone, -h);
    wood.lineTo(cone, h);
    wood.closeSubpath();
    p.setPen(pen(ink, line));
    p.setBrush(vertical(-h, h, QColor(0xff, 0xe8, 0xc0), QColor(0xc8, 0x98, 0x60)));
    p.drawPath(wood);
    QPainterPath lead;
    // The lead is the first 38% of the cone, its half-height scaled by l / cone so its sides lie
    // on the wood's: for cone 10.125 and h 3.75, l is about 3.85 and the lead reaches about 1.43
    // either side.
    const qreal l = cone * 0.38;
    lead.moveTo(0, 0);
    lead.lineTo(l, -h * l / cone);
    lead.lineTo(l, h * l / cone);
    lead.closeSubpath();
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawPath(lead);

    // A pencil with no rubber ends here; its ferrule length is then 0, so bodyEnd is the full
    // length.
    if (eraserLength <= 0)
        return;
    // metal ferrule with a ridge, then the rubber
    p.setBrush(vertical(-h, h, QColor(0xf0, 0xf0, 0xf0), QColor(0x80, 0x80, 0x88)));
    p.drawRect(QRectF(bodyEnd, -h, ferrule, width));
    QPainterPath rubber;
    // The rubber's rounded corners take 80% of the smaller of half-width and rubber length: width
    // 7.5 and eraser 5 give r = 3.
    const qreal r = std::min(h, eraserLength) * 0.8;
    rubber.moveTo(bodyEnd + ferrule, -h);
    rubber.lineTo(length - r, -h);
    rubber.quadTo(length, -h, length, -h + r);
    rubber.lineTo(length, h - r);
    rubber.quadTo(length, h, length - r, h);
    rubber.lineTo(bodyEnd + ferrule, h);
    rubber.closeSubpath();
    p.setBrush(vertical(-h, h, QColor(0xff, 0xc8, 0xd0), QColor(0xd0, 0x60, 0x78)));
    p.drawPath(rubber);
}

// A pencil whose tip is at `tip`; `angle` (degrees, clockwise) turns its body away from +x.
void pencil(QPainter &p, QPointF tip, qreal angle, qreal length, qreal width, qreal eraserLength)
{
    // Saved and restored so that the translation and rotation do not carry over to whatever is
    // drawn after the pencil.
    p.save();
    p.translate(tip);
    // With y pointing down, a negative angle turns the body up and to the right from the tip.
    p.rotate(angle);
    pencilAlongX(p, length, width, eraserLength);
    p.restore();
}

// ---- the pictures ----

void drawNewGrid(QPainter &p)
{
    QPainterPath page;
    page.moveTo(6.5, 2.5);
    page.lineTo(19.5, 2.5);
    page.lineTo(26.5, 9.5);
    page.lineTo(26.5, 29.5);
    page.lineTo(6.5, 29.5);
    page.closeSubpath();
    p.setPen(pen(QColor(0x50, 0x50, 0x58)));
    // The page is lit from its top left, white there and grey-blue at the bottom right.
    p.setBrush(diagonal({6, 2}, {27, 30}, Qt::white, QColor(0xdc, 0xe0, 0xe8)));
    p.drawPath(page);

    QPainterPath fold;
    fold.moveTo(19.5, 2.5);
    fold.lineTo(19.5, 9.5);
    fold.lineTo(26.5, 9.5);
    fold.closeSubpath();
    // The folded corner is shaded the other way from the page, so it reads as turned over.
    p.setBrush(diagonal({19, 9}, {24, 4}, QColor(0xc8, 0xcc, 0xd4), QColor(0xf4, 0xf4, 0xf8)));
    p.drawPath(fold);

    // One dark title line, then six body lines of uneven lengths three pixels apart.
    textLines(p, 9.5, 7.5, 3, {16.5}, QColor(0x48, 0x60, 0x90));
    textLines(p, 9.5, 13.5, 3, {23.5, 21.5, 23.5, 19.5, 23.5, 15.5}, QColor(0x70, 0x80, 0xa0));
}

void drawOpenGrid(QPainter &p)
{
    const QColor edge(0x70, 0x50, 0x08);
    // back of the folder with its tab
    QPainterPath back;
    back.moveTo(2.5, 9.5);
    back.lineTo(3.5, 7.5);
    back.lineTo(10.5, 7.5);
    back.lineTo(12.5, 10.5);
    back.lineTo(22.5, 10.5);
    back.lineTo(22.5, 28.5);
    back.lineTo(2.5, 28.5);
    back.closeSubpath();
    p.setPen(pen(edge));
    // The back is shaded darker than the front flap drawn later, so the flap reads as nearer.
    p.setBrush(vertical(7, 28, QColor(0xe8, 0xb8, 0x38), QColor(0xb0, 0x80, 0x10)));
    p.drawPath(back);
    // a sheet inside
    p.setPen(pen(QColor(0x80, 0x80, 0x80)));
    p.setBrush(Qt::white);
    // The sheet is drawn between back and front so the flap hides its lower part.
    p.drawRect(QRectF(5.5, 12.5, 14, 10));
    // front flap, opened towards the viewer
    QPainterPath front;
    front.moveTo(7.5, 16.5);
    front.lineTo(29.5, 16.5);
    front.lineTo(23.5, 28.5);
    front.lineTo(2.5, 28.5);
    front.closeSubpath();
    p.setPen(pen(edge));
    p.setBrush(vertical(16, 29, QColor(0xff, 0xe8, 0x80), QColor(0xf0, 0xb8, 0x28)));
    p.drawPath(front);

    // curved arrow leaving the folder, up and to the right
    QPainterPath arc;
    arc.moveTo(13, 14);
    arc.cubicTo(13, 6, 17, 3.5, 23, 4.5);
    const QColor green(0x20, 0x90, 0x30), dark(0x0c, 0x40, 0x14);
    p.setBrush(Qt::NoBrush);
    // The arc is stroked dark and 4.2 wide, then the head, then the arc again in green 2.2 wide:
    // the dark shows as a one-pixel outline each side of the shaft, and the green covers the
    // head's base.
    p.setPen(pen(dark, 4.2));
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(30, 6.5);
    head.lineTo(22, 0.8);
    head.lineTo(21.5, 11);
    head.closeSubpath();
    p.setPen(pen(dark, 1.2));
    p.setBrush(green);
    p.drawPath(head);
    p.setPen(pen(green, 2.2));
    p.drawPath(arc);
}

void drawEye(QPainter &p)
{
    QPainterPath almond;
    almond.moveTo(1.5, 16);
    almond.cubicTo(8, 6, 24, 6, 30.5, 16);
    almond.cubicTo(24, 26, 8, 26, 1.5, 16);
    almond.closeSubpath();

    // The white of the eye is bright in its middle half and greys towards the corners.
    QRadialGradient white(16, 16, 15);
    white.setColorAt(0.5, Qt::white);
    white.setColorAt(1, QColor(0xc8, 0xc8, 0xd0));
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawPath(almond);

    p.save();
    // Clipping to the almond cuts the iris off where the lids cross it, as an eye half covered by
    // its lids.
    p.setClipPath(almond);
    QRadialGradient iris(14.5, 14.5, 7.5);
    iris.setColorAt(0, QColor(0x80, 0xc8, 0xff));
    iris.setColorAt(0.7, QColor(0x20, 0x70, 0xc8));
    iris.setColorAt(1, QColor(0x10, 0x38, 0x78));
    p.setPen(pen(QColor(0x10, 0x28, 0x50)));
    p.setBrush(iris);
    // Iris 7 wide each way, pupil 3.2, and a highlight up and to the left of centre.
    p.drawEllipse(QPointF(16, 16), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x08, 0x08, 0x10));
    p.drawEllipse(QPointF(16, 16), 3.2, 3.2);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(13.6, 13.4), 1.6, 1.6);
    p.restore();

    // lids: the upper one heavier, with a few lashes
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(0x30, 0x30, 0x38), 1.2));
    p.drawPath(almond);
    // The upper path repeats the almond's first curve alone so that it can be stroked heavier than
    // the lower lid.
    QPainterPath upper;
    upper.moveTo(1.5, 16);
    upper.cubicTo(8, 6, 24, 6, 30.5, 16);
    p.setPen(pen(QColor(0x20, 0x20, 0x28), 2.0));
    p.drawPath(upper);
    p.setPen(pen(QColor(0x20, 0x20, 0x28), 1.2));
    // Four lashes, two each side of the middle, leaning outward.
    p.drawLine(QPointF(8, 10.5), QPointF(6, 7.5));
    p.drawLine(QPointF(12.5, 8.6), QPointF(11.5, 5));
    p.drawLine(QPointF(19.5, 8.6), QPointF(20.5, 5));
    p.drawLine(QPointF(24, 10.5), QPointF(26, 7.5));
}

void drawBook(QPainter &p)
{
    const QColor edge(0x0c, 0x3c, 0x10);
    // the page block, seen on the right and at the bottom
    QPainterPath pages;
    pages.moveTo(23.5, 3.5);
    pages.lineTo(27.5, 6.5);
    pages.lineTo(27.5, 29.5);
    pages.lineTo(9.5, 29.5);
    pages.lineTo(5.5, 26.5);
    pages.lineTo(23.5, 26.5);
    pages.closeSubpath();
    p.setPen(pen(QColor(0x50, 0x50, 0x50)));
    p.setBrush(QColor(0xf8, 0xf4, 0xe8));
    p.drawPath(pages);
    p.setPen(pen(QColor(0xb8, 0xb0, 0xa0), 0.7));
    // d takes 1.2, 2.3 and 3.4: three lines on the right side of the page block and three along
    // its bottom, each deeper into the block than the last.
    for (qreal d = 1.2; d < 3.5; d += 1.1) {
        p.drawLine(QPointF(23.5 + d * 4 / 3, 4.5 + d), QPointF(23.5 + d * 4 / 3, 26.5 + d * 0.75));
        p.drawLine(QPointF(6.5 + d, 26.5 + d * 0.75), QPointF(23.5 + d * 4 / 3, 26.5 + d * 0.75));
    }

    // cover, spine band and title label
    p.setPen(pen(edge));
    p.setBrush(diagonal({5, 3}, {24, 27}, QColor(0x60, 0xd0, 0x60), QColor(0x18, 0x78, 0x20)));
    // The cover is drawn after the page block, so it hides the block's edge where they meet.
    p.drawRect(QRectF(4.5, 3.5, 19, 23));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x58, 0x18));
    // A darker spine band down the left, with two gold bands across it near top and bottom.
    p.drawRect(QRectF(5, 4, 3.5, 22));
    p.setPen(pen(QColor(0xe8, 0xc8, 0x50), 1.0));
    p.drawLine(QPointF(5.5, 7.5), QPointF(8, 7.5));
    p.drawLine(QPointF(5.5, 22.5), QPointF(8, 22.5));
    p.setPen(pen(QColor(0x80, 0x68, 0x10)));
    p.setBrush(QColor(0xf8, 0xe8, 0xa0));
    // A pale title label with one line of text on it.
    p.drawRect(QRectF(11.5, 8.5, 9, 6));
    p.setPen(pen(QColor(0x80, 0x68, 0x10), 0.8));
    p.drawLine(QPointF(13.5, 11.5), QPointF(18.5, 11.5));
}

// A hand seen from its back, the forefinger pointing to the right out of a white cuff.
void drawHand(QPainter &p)
{
    const QColor edge(0x80, 0x48, 0x20);
    const QLinearGradient skin = vertical(8, 27, QColor(0xff, 0xe4, 0xc8), QColor(0xe8, 0xa8, 0x78));

    // a bit of sleeve and the cuff
    p.setPen(pen(QColor(0x10, 0x28, 0x60)));
    p.setBrush(vertical(10, 28, QColor(0x50, 0x80, 0xd8), QColor(0x18, 0x40, 0x98)));
    // The sleeve starts at x = -1, beyond the image's edge, so it looks cut off by the frame.
    p.drawRect(QRectF(-1, 12.5, 3.5, 14));
    p.setPen(pen(QColor(0x50, 0x50, 0x60)));
    p.setBrush(vertical(10, 28, Qt::white, QColor(0xc0, 0xc8, 0xd8)));
    p.drawRoundedRect(QRectF(2.5, 11.5, 5, 16), 1, 1);

    // back of the hand and the forefinger, outlined as one
    QPainterPath back;
    back.moveTo(7.5, 13);
    back.cubicTo(9.5, 10.5, 12, 9.5, 15, 9.5);
    back.lineTo(16, 26.5);
    back.lineTo(7.5, 26.5);
    back.closeSubpath();
    QPainterPath finger;
    finger.addRoundedRect(QRectF(12.5, 9.5, 17, 5.5), 2.75, 2.75);
    p.setPen(pen(edge));
    p.setBrush(skin);
    // Uniting the back and the finger and simplifying the result gives one outline with no inner
    // edge where the finger leaves the hand.
    p.drawPath(back.united(finger).simplified());

    // three fingers curled under the palm, their tips towards the pointing finger
    p.drawRoundedRect(QRectF(12.5, 22.5, 7, 4), 2, 2);
    p.drawRoundedRect(QRectF(13, 18.5, 8, 4.5), 2.2, 2.2);
    p.drawRoundedRect(QRectF(13.5, 14.5, 8.5, 4.5), 2.2, 2.2);

    // nail and knuckle crease of the forefinger
    p.setPen(pen(QColor(0xc0, 0x80, 0x60), 0.8));
    p.setBrush(QColor(0xff, 0xf0, 0xe4));
    // The nail sits near the fingertip, the crease about halfway along the finger.
    p.drawRoundedRect(QRectF(25.5, 10.5, 3, 2.5), 1, 1);
    p.drawLine(QPointF(19.5, 10.5), QPointF(19.5, 13.5));
}

void drawPencilTool(QPainter &p)
{
    // Tip at (2, 30), body rising at 45 degrees; its 39 length ends near (29.6, 2.4), the opposite
    // corner.
    pencil(p, QPointF(2, 30), -45, 39, 7.5, 5);
}

void drawEraserTool(QPainter &p)
{
    // the line, already rubbed out behind the eraser
    p.setPen(pen(QColor(0x18, 0x18, 0x18), 2.0));
    // The dark line shows at both ends and faintly from 12 to 20, the part rubbed out; 5 to 12 and
    // 20 to 22 are left bare around the eraser.
    p.drawLine(QPointF(2, 27), QPointF(5, 27));
    p.drawLine(QPointF(22, 27), QPointF(30, 27));
    p.setPen(pen(QColor(0x18, 0x18, 0x18, 60), 2.0));
    p.drawLine(QPointF(12, 27), QPointF(20, 27));
    // crumbs
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd0, 0x60, 0x78));
    // Pink crumbs, the rubber's colour, just above the line.
    p.drawEllipse(QPointF(14, 23.5), 1.0, 1.0);
    p.drawEllipse(QPointF(18, 24.5), 0.9, 0.9);
    p.drawEllipse(QPointF(21.5, 23.2), 0.8, 0.8);
    // the pencil upside down, its rubber resting on the line
    p.save();
    // Read from the last step up: the shift by -36 brings the rubber end to the origin, the mirror
    // in x puts the tip on the positive side, the rotation raises it up and to the right, and the
    // translation sets the rubber on (8, 25.5); mirroring keeps the lit face on top, which a half
    // turn would put underneath.
    p.translate(QPointF(8, 25.5));
    p.rotate(-45);
    p.scale(-1, 1);
    p.translate(-36, 0);
    pencilAlongX(p, 36, 7.5, 6);
    p.restore();
}

// Two overlapping squares, the front one lower right, parted from the back one by a `gap` band.
void twoSquares(QPainter &p, const QColor &backTop, const QColor &backBottom, const QColor &frontTop,
                const QColor &frontBottom, const QColor &edge, const QColor &gap)
{
    p.setPen(pen(edge));
    p.setBrush(diagonal({3, 3}, {20, 20}, backTop, backBottom));
    p.drawRect(QRectF(3.5, 3.5, 17, 17));
    // A 3-wide pen in the gap colour is stroked round the front square first; the fill then covers
    // its inner half, so a band shows outside the front square's edge where it crosses the back
    // one.
    QPen sep(gap, 3.0);
    // Mitre joins keep the band's corners square, like the squares themselves.
    sep.setJoinStyle(Qt::MiterJoin);
    p.setPen(sep);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(11.5, 11.5, 17, 17));
    p.setPen(pen(edge));
    p.setBrush(diagonal({11, 11}, {29, 29}, frontTop, frontBottom));
    p.drawRect(QRectF(11.5, 11.5, 17, 17));
}

void drawSelection(QPainter &p)
{
    // Grey squares parted by an almost white band.
    twoSquares(p, QColor(0xe8, 0xe8, 0xe8), QColor(0xb0, 0xb0, 0xb0), QColor(0xb8, 0xb8, 0xb8),
               QColor(0x78, 0x78, 0x78), QColor(0x38, 0x38, 0x38), QColor(255, 255, 255, 200));
}

void drawBlack(QPainter &p)
{
    // Black squares, their band a little more opaque than the grey ones' so it shows on the dark
    // back square.
    twoSquares(p, QColor(0x58, 0x58, 0x58), QColor(0x20, 0x20, 0x20), QColor(0x40, 0x40, 0x40),
               QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0x00), QColor(255, 255, 255, 230));
}

void drawNotepad(QPainter &p)
{
    const QColor edge(0x80, 0x70, 0x20);
    p.setPen(pen(edge));
    p.setBrush(diagonal({5, 4}, {27, 30}, QColor(0xff, 0xf8, 0xb0), QColor(0xf0, 0xd0, 0x50)));
    p.drawRect(QRectF(5.5, 4.5, 21, 25));
    // Five ruled lines from the page's left edge to its right, with a red margin line crossing
    // them.
    textLines(p, 6, 11.5, 3.5, {26, 26, 26, 26, 26}, QColor(0x50, 0x80, 0xd8));
    p.setPen(pen(QColor(0xe0, 0x40, 0x40)));
    p.drawLine(QPointF(10.5, 7), QPointF(10.5, 29));
    // binding strip and its rings
    p.setPen(pen(QColor(0x60, 0x18, 0x10)));
    p.setBrush(vertical(2, 7, QColor(0xd0, 0x50, 0x40), QColor(0x90, 0x20, 0x18)));
    // The binding strip covers the page's top edge.
    p.drawRect(QRectF(5.5, 3.5, 21, 3.5));
    p.setPen(pen(QColor(0x50, 0x50, 0x58), 1.2));
    p.setBrush(Qt::NoBrush);
    // Rings at x 9, 13.5, 18 and 22.5, each rising above the strip.
    for (qreal x = 9; x < 26; x += 4.5)
        p.drawLine(QPointF(x, 1.5), QPointF(x, 5));
}

void drawPrinter(QPainter &p)
{
    const QColor edge(0x30, 0x30, 0x38);
    // sheet fed in at the back
    p.setPen(pen(QColor(0x70, 0x70, 0x70)));
    p.setBrush(Qt::white);
    // The sheet at the back is drawn first, so the body covers its lower part.
    p.drawRect(QRectF(8.5, 2.5, 15, 12));
    textLines(p, 10.5, 5.5, 2.5, {21.5, 19.5, 21.5}, QColor(0x60, 0x70, 0x90), 0.8);
    // body
    p.setPen(pen(edge));
    p.setBrush(vertical(11, 25, QColor(0xf0, 0xf0, 0xf4), QColor(0x88, 0x88, 0x94)));
    p.drawRoundedRect(QRectF(2.5, 11.5, 27, 13), 2.5, 2.5);
    p.setPen(pen(QColor(0x60, 0x60, 0x68)));
    // A line across the body marks the lid.
    p.drawLine(QPointF(3.5, 15.5), QPointF(28.5, 15.5));
    // ready light
    p.setPen(pen(QColor(0x10, 0x50, 0x10), 0.8));
    p.setBrush(QColor(0x40, 0xe0, 0x40));
    p.drawEllipse(QPointF(25.5, 19), 1.6, 1.6);
    // printed sheet coming out of the front slot
    p.setPen(pen(edge, 1.5));
    // The slot is drawn before the printed sheet so the sheet seems to come out of it.
    p.drawLine(QPointF(7, 21.5), QPointF(23, 21.5));
    p.setPen(pen(QColor(0x70, 0x70, 0x70)));
    p.setBrush(vertical(21, 30, Qt::white, QColor(0xe4, 0xe4, 0xea)));
    p.drawRect(QRectF(8.5, 21.5, 13, 8));
    textLines(p, 10.5, 24.5, 2.5, {19.5, 17.5}, QColor(0x60, 0x70, 0x90), 0.8);
}

void drawFloppy(QPainter &p)
{
    const QColor edge(0x08, 0x14, 0x40);
    QPainterPath body;
    body.moveTo(3.5, 3.5);
    body.lineTo(25.5, 3.5);
    body.lineTo(28.5, 6.5);
    body.lineTo(28.5, 28.5);
    body.lineTo(3.5, 28.5);
    body.closeSubpath();
    p.setPen(pen(edge));
    p.setBrush(diagonal({3, 3}, {29, 29}, QColor(0x50, 0x78, 0xd8), QColor(0x18, 0x30, 0x88)));
    p.drawPath(body);
    // metal shutter with its window
    p.setPen(pen(QColor(0x40, 0x40, 0x48)));
    p.setBrush(vertical(3, 13, QColor(0xf4, 0xf4, 0xf8), QColor(0x98, 0x9c, 0xa8)));
    p.drawRect(QRectF(9.5, 3.5, 14, 9));
    p.setBrush(QColor(0x30, 0x38, 0x50));
    p.setPen(Qt::NoPen);
    // The shutter's window is a dark opening near its right end, with no outline.
    p.drawRect(QRectF(18, 5, 3, 6));
    // label
    p.setPen(pen(QColor(0x60, 0x60, 0x70)));
    p.setBrush(QColor(0xfc, 0xfc, 0xf4));
    p.drawRect(QRectF(7.5, 16.5, 17, 12));
    // One red title line on the label, then two blue lines.
    textLines(p, 9.5, 19.5, 3, {22.5}, QColor(0xd0, 0x30, 0x30));
    textLines(p, 9.5, 22.5, 3, {22.5, 18.5}, QColor(0x70, 0x80, 0xa8));
}

// A 4x4 grid with three black squares and a letter in the top-left square.
void drawWindowIcon(QPainter &p)
{
    // Four cells of 7 make a 28 grid from 2.5 to 30.5.
    const qreal x0 = 2.5, cell = 7, size = 4 * cell;
    p.setPen(Qt::NoPen);
    p.setBrush(diagonal({0, 0}, {32, 32}, Qt::white, QColor(0xe0, 0xe4, 0xee)));
    p.drawRect(QRectF(x0, x0, size, size));
    p.setBrush(QColor(0x10, 0x10, 0x10));
    // Each point is a column and a row: black cells at column 2 row 0, column 1 row 2 and column 3
    // row 3.
    for (QPoint c : {QPoint(2, 0), QPoint(1, 2), QPoint(3, 3)})
        p.drawRect(QRectF(x0 + c.x() * cell, x0 + c.y() * cell, cell, cell));
    p.setPen(pen(QColor(0x40, 0x40, 0x48), 1.0));
    // Three inner lines each way split the grid into 16 cells.
    for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(x0 + i * cell, x0), QPointF(x0 + i * cell, x0 + size));
        p.drawLine(QPointF(x0, x0 + i * cell), QPointF(x0 + size, x0 + i * cell));
    }
    QPen frame(Qt::black, 2.0);
    frame.setJoinStyle(Qt::MiterJoin);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    // The frame is half a pixel larger each side, so its 2-wide stroke runs from x0 - 1.5 to x0 +
    // 0.5, over the grid's outer edge.
    p.drawRect(QRectF(x0 - 0.5, x0 - 0.5, size + 1, size + 1));
    // the letter V, in red
    p.setPen(pen(QColor(0xd0, 0x10, 0x10), 1.5));
    QPainterPath v;
    // The V fits in the top-left cell: from (4.1, 4.1) down to (6, 8.1) and up to (7.9, 4.1).
    v.moveTo(x0 + 1.6, x0 + 1.6);
    v.lineTo(x0 + cell / 2, x0 + cell - 1.4);
    v.lineTo(x0 + cell - 1.6, x0 + 1.6);
    p.drawPath(v);
}

// ---- pointers ----

void drawPencilPointer(QPainter &p)
{
    // The tip sits at the centre of pixel (2, 29), the pencil's hot spot in pointerHotSpot.
    pencil(p, QPointF(2.5, 29.5), -45, 25, 6, 3.5);
}

void drawEraserPointer(QPainter &p)
{
    // a two-tone rubber block standing on its lower corner at (8, 28)
    p.save();
    // The block's lower corner is the centre of pixel (8, 28), the eraser's hot spot.
    p.translate(8.5, 28.5);
    p.rotate(-45);
    // An 18 by 9 block above the axis; its right half is drawn again in blue over the pink.
    const QRectF block(0, -9, 18, 9);
    p.setPen(pen(QColor(0x50, 0x18, 0x28)));
    p.setBrush(vertical(-9, 0, QColor(0xff, 0xd0, 0xd8), QColor(0xd8, 0x68, 0x80)));
    p.drawRoundedRect(block, 1.2, 1.2);
    p.setBrush(vertical(-9, 0, QColor(0x80, 0xb0, 0xff), QColor(0x20, 0x50, 0xb8)));
    p.drawRoundedRect(QRectF(9, -9, 9, 9), 1.2, 1.2);
    p.restore();
}

void square(QPainter &p, const QColor &fill, const QColor &edge)
{
    // Antialiasing off puts the whole-pixel rectangles on exact pixels with sharp one-pixel edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    // a light ring keeps the square visible on dark cells
    p.setPen(QColor(255, 255, 255, 220));
    p.setBrush(Qt::NoBrush);
    // The light ring from 8 to 24 lies just outside the square from 9 to 23; both are centred on
    // (16, 16), the hot spot.
    p.drawRect(8, 8, 16, 16);
    p.setPen(edge);
    p.setBrush(fill);
    p.drawRect(9, 9, 14, 14);
}

} // namespace

QImage pictureImage(Picture p)
{
    // Several menu and toolbar pictures share one drawing.
    switch (p) {
    case Picture::MenuNewGrid: return paint(drawNewGrid);
    case Picture::MenuOpenGrid: return paint(drawOpenGrid);
    case Picture::MenuWordSearch:
    case Picture::ToolWordSearch: return paint(drawEye);
    case Picture::MenuDictionary:
    case Picture::ToolDictionary: return paint(drawBook);
    case Picture::MenuQuit:
    case Picture::ToolQuit: return paint(drawHand);
    case Picture::ToolPencil: return paint(drawPencilTool);
    case Picture::ToolEraser: return paint(drawEraserTool);
    case Picture::ToolSelection: return paint(drawSelection);
    case Picture::ToolBlack: return paint(drawBlack);
    case Picture::ToolDefinitions: return paint(drawNotepad);
    case Picture::ToolPrint: return paint(drawPrinter);
    case Picture::ToolSave: return paint(drawFloppy);
    case Picture::WindowIcon: return paint(drawWindowIcon);
    }
    // A value not listed above gives a blank transparent image of the usual size.
    return paint([](QPainter &) {});
}

QImage windowIconImage(int side)
{
    // The icon drawing at any side, scaled by paint rather than drawn anew.
    return paint(drawWindowIcon, side);
}

QPixmap picture(Picture p)
{
    return QPixmap::fromImage(pictureImage(p));
}

QImage pointerImage(Pointer p)
{
    switch (p) {
    case Pointer::Pencil: return paint(drawPencilPointer);
    case Pointer::Eraser: return paint(drawEraserPointer);
    case Pointer::Grey:
        return paint([](QPainter &q) { square(q, QColor(0xa0, 0xa0, 0xa0), QColor(0x20, 0x20, 0x20)); });
    case Pointer::Black:
        return paint([](QPainter &q) { square(q, Qt::black, Qt::black); });
    }
    // A value not listed above gives a blank pointer image.
    return paint([](QPainter &) {});
}

QPoint pointerHotSpot(Pointer p)
{
    switch (p) {
    // Each hot spot is the pixel under the point that acts: the pencil's tip, the rubber's corner,
    // the square's centre.
    case Pointer::Pencil: return {2, 29};
    case Pointer::Eraser: return {8, 28};
    case Pointer::Grey:
    case Pointer::Black: return {16, 16};
    }
    // The centre for a value not listed above.
    return {16, 16};
}

const char *pointerFileName(Pointer p)
{
    switch (p) {
    // pointerFromFile compares a file's name with these, ignoring case, to give a loaded pointer
    // the matching hot spot.
    case Pointer::Pencil: return "iccrayon.ico";
    case Pointer::Eraser: return "icgomme.ico";
    case Pointer::Grey: return "icgris.ico";
    case Pointer::Black: return "icnoir.ico";
    }
    // A value not listed above gets an empty name.
    return "";
}

} // namespace vorane
