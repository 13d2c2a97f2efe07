// The editable definitions grid: a table view with record selectors and a new-row line.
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

private:
    DefinitionsDelegate *m_delegate;
};

} // namespace vorane
