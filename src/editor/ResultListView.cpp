// The result list's pick signal.
#include "editor/ResultListView.h"

namespace vorane {

ResultListView::ResultListView(QWidget *parent)
    : QListView(parent)
{
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { emit wordPicked(index.row()); });
}

void ResultListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex().isValid() && currentIndex() != before)
        emit wordPicked(currentIndex().row());
}

} // namespace vorane
