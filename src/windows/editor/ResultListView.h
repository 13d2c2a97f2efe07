// The grid window's result list: a click on a word, or a change of the current word by the keyboard, reports the word's row.
// Words found to be dead ends are drawn muted, with a tooltip naming the run they block.
#pragma once

#include <QHash>
#include <QListView>

namespace vorane {

class ResultListView : public QListView {
    Q_OBJECT
public:
    explicit ResultListView(QWidget *parent = nullptr);

    // Marks a row as a dead end; the reason is its tooltip. A new list drops the marks.
    void setDeadEnd(int row, const QString &reason);
    // Puts these dead ends (row -> reason) in place of all the marks; the words stay.
    void setDeadEnds(const QHash<int, QString> &deadEnds);
    // The reason a row is a dead end; empty for a word that keeps every crossing fillable.
    QString deadEnd(int row) const { return m_deadEnds.value(row); }
    int deadEndCount() const { return static_cast<int>(m_deadEnds.size()); }

    void reset() override;

signals:
    // A word was picked: clicked, or made current with the keyboard. Taking the focus picks nothing.
    void wordPicked(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHash<int, QString> m_deadEnds;
};

} // namespace vorane
