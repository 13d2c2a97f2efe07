// The grid window's result list: a click on a word, or a change of the current word by the keyboard, reports the word's row.
#pragma once

#include <QListView>

namespace vorane {

class ResultListView : public QListView {
    Q_OBJECT
public:
    explicit ResultListView(QWidget *parent = nullptr);

signals:
    // A word was picked: clicked, or made current with the keyboard. Taking the focus picks nothing.
    void wordPicked(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vorane
