// The definitions grid's looks and its editor tracking.
#include "windows/definitions/DefinitionsGrid.h"

#include "core/editor/Colours.h"
#include "ui/Look.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace vorane {

QWidget *DefinitionsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_editor = QStyledItemDelegate::createEditor(parent, option, index);
    return m_editor.data();
}

QFont DefinitionsDelegate::fittedLabelFont(const QFont &font, const QString &text, int width)
{
    // From the grid's size down, one pixel at a time, until the label fits whole.
    QFont fitted = font;
    int pixels = QFontInfo(font).pixelSize();
    fitted.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(fitted).horizontalAdvance(text) > width)
        fitted.setPixelSize(--pixels);
    return fitted;
}

void DefinitionsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The label column is narrow: its number is drawn across the whole cell, in letters
    // small enough to show it whole, where the style would keep margins and cut it.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    const QWidget *widget = item.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    painter->save();
    painter->setFont(fittedLabelFont(item.font, text, item.rect.width() - 2));
    const bool selected = item.state & QStyle::State_Selected;
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(item.rect, Qt::AlignCenter, text);
    painter->restore();
}

void DefinitionsDelegate::commitOpenEditor()
{
    QWidget *editor = m_editor.data();
    if (!editor)
        return;
    m_editor.clear();
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

DefinitionsGrid::DefinitionsGrid(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new DefinitionsDelegate(this))
{
    setItemDelegate(m_delegate);
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    // Yellow background, window text, dark grey dividers.
    ui::setColours(this, colours::Yellow, colours::WindowText);
    ui::setColours(viewport(), colours::Yellow, colours::WindowText);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: #808080; }"));
    setShowGrid(true);
    // No column headers; record selectors down the left side.
    horizontalHeader()->hide();
    // The label column is narrower than a header section may be by default.
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(ui::tw(240));
    verticalHeader()->setMinimumSectionSize(ui::tw(120));
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setFixedWidth(ui::tw(225));
    verticalHeader()->setHighlightSections(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A click on the current cell edits it too, at once (mousePressEvent).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
}

void DefinitionsGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    // A click on any row's definition edits it where the click was, keeping its text: a
    // key typed next must not replace the whole definition.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !at.isValid() || at != currentIndex()
        || state() == QAbstractItemView::EditingState || !(at.flags() & Qt::ItemIsEditable))
        return;
    if (!edit(at, QAbstractItemView::AllEditTriggers, nullptr))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(openEditor())) {
        line->deselect();
        line->setCursorPosition(line->cursorPositionAt(line->mapFrom(viewport(), event->position().toPoint())));
    }
}

void DefinitionsGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (typed && state() != QAbstractItemView::EditingState && current.isValid() && current.column() != 1) {
        const QModelIndex definition = current.siblingAtColumn(1);
        if (definition.flags() & Qt::ItemIsEditable)
            setCurrentIndex(definition);
    }
    QTableView::keyPressEvent(event);
}

void DefinitionsGrid::commitOpenEdit()
{
    // Only an editor the view still holds open; one it has closed was committed then.
    if (state() == QAbstractItemView::EditingState)
        m_delegate->commitOpenEditor();
}

} // namespace vorane
