// The result list's pick signal, and the muted look and tooltip of its dead ends.
#include "windows/editor/ResultListView.h"

#include "ui/Look.h"

#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace vorane {

namespace {

// Grey italics: still readable and still a word to click, but plainly set back.
constexpr Colour Muted = 0x00A0A0A0;

class DeadEndDelegate : public QStyledItemDelegate {
public:
    explicit DeadEndDelegate(ResultListView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_view->deadEnd(index.row()).isEmpty())
            return;
        option->font.setItalic(true);
        option->palette.setColor(QPalette::Text, ui::toQColor(Muted));
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString reason = m_view->deadEnd(index.row());
        if (reason.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return false;
        }
        QToolTip::showText(event->globalPos(), reason, view->viewport(), view->visualRect(index));
        return true;
    }

private:
    ResultListView *m_view;
};

} // namespace

ResultListView::ResultListView(QWidget *parent)
    : QListView(parent)
{
    setItemDelegate(new DeadEndDelegate(this));
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { emit wordPicked(index.row()); });
}

void ResultListView::setDeadEnd(int row, const QString &reason)
{
    if (!model() || row < 0 || row >= model()->rowCount() || reason.isEmpty())
        return;
    m_deadEnds.insert(row, reason);
    viewport()->update(visualRect(model()->index(row, 0)));
}

void ResultListView::setDeadEnds(const QHash<int, QString> &deadEnds)
{
    m_deadEnds = deadEnds;
    viewport()->update();
}

void ResultListView::reset()
{
    m_deadEnds.clear();
    QListView::reset();
}

void ResultListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex().isValid() && currentIndex() != before)
        emit wordPicked(currentIndex().row());
}

} // namespace vorane
