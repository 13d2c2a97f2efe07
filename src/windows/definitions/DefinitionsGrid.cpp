// The definitions grid's looks and its editor tracking.
#include "windows/definitions/DefinitionsGrid.h"

#include "core/editor/Colours.h"
#include "ui/Look.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace vorane {

QWidget *DefinitionsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_editor = QStyledItemDelegate::createEditor(parent, option, index);
    return m_editor.data();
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
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !at.isValid() || at != before || at != currentIndex()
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
