// The editable definitions grid: a table view with record selectors and a new-row line.
//
// Nothing typed is lost between a click and the editor: a click on any row's definition
// opens its editor at once with the caret where the click was (a table view would wait a
// double-click interval first, and swallow the keys typed meanwhile), and a key typed
// while the label cell or the record selector holds the row goes to the row's definition.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace vorane {

// Remembers the editor it opened, so that an edit in progress can be committed on demand.
class DefinitionsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The label column shows every label whole, in smaller letters where it needs them.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // `font`, or a smaller size of it in which `text` fits within `width` pixels.
    static QFont fittedLabelFont(const QFont &font, const QString &text, int width);
    // Puts the open editor's text into the model and closes the editor.
    void commitOpenEditor();
    QWidget *openEditor() const { return m_editor.data(); }

private:
    mutable QPointer<QWidget> m_editor;
};

class DefinitionsGrid : public QTableView {
    Q_OBJECT
public:
    explicit DefinitionsGrid(QWidget *parent = nullptr);
    // Commits the definition being typed, as leaving the row would.
    void commitOpenEdit();
    QWidget *openEditor() const { return m_delegate->openEditor(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DefinitionsDelegate *m_delegate;
};

} // namespace vorane
