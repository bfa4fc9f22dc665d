#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace sarvek::ui {

class GridModel;

// Paints cells in the house look (pictures shrunk to fit, the active cell of an editable grid
// in amber) and gives each editable column its editor: text with its length limit, integer or
// decimal numbers.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    // Enter in a cell editor is the view's: it commits, closes and moves on once.
    bool eventFilter(QObject *object, QEvent *event) override;
};

// The table view of every list: whole-row selection for lists; for the line table, cells that
// are always in edit, Enter advancing to the next cell and a new row appended past the last.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);
    using QTableView::edit;

    void setGridModel(GridModel *model);
    GridModel *gridModel() const { return mModel; }
    // Applies the model's column widths (width 0 hides a column).
    void applyColumns();

    void setEditableCells(bool editable);
    bool editableCells() const { return mEditable; }

    int currentRow() const;
    void setCurrentRow(int row);
    // How many rows one screenful of the list shows, one more that is partly in sight
    // included: of the view's height once it is on screen, of the screen's before.
    int rowsOnScreen() const;
    // Moves the current cell and, in an editable grid, opens its editor.
    void goToCell(int row, int column);
    // Closes an open cell editor without taking its text.
    void cancelEdit();
    // The delegate tells the view which editor it opened.
    void setActiveEditor(QWidget *editor) { mActiveEditor = editor; }
    // Enter in the open editor: its text goes into the cell and the next editable cell is
    // edited; a text the model refuses leaves the current cell where it is.
    void commitAndAdvance(QWidget *editor);

signals:
    // Enter on a row of a list.
    void enterPressed(int row);
    // A double click on a row.
    void rowActivated(int row);
    // The editor of a cell closed with a changed text, which is now in the model.
    void cellValidated(int row, int column);
    // A row was appended because the user moved past the last one.
    void rowAppended(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void horizontalScrollbarValueChanged(int value) override;

private:
    void advance();
    int nextEditableColumn(int from) const;

    GridModel *mModel = nullptr;
    bool mEditable = false;
    bool mRefused = false;
    QPersistentModelIndex mEditing;
    QString mTextBeforeEdit;
    QPointer<QWidget> mActiveEditor;
};

} // namespace sarvek::ui
