#pragma once

#include "gridcolumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QStringList>
#include <QVector>

#include <functional>

namespace sarvek::ui {

// The cells of a grid as texts, row by row, with per-column titles and number formats and
// optional pictures. The display form of a number cell follows its column's format; the
// stored text never changes. Editable columns accept their editor's kind of text only.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject *parent = nullptr);

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return mColumns; }
    const GridColumn &column(int c) const { return mColumns.at(c); }
    void setColumnFormat(int c, const QString &format);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString &text);
    QStringList row(int r) const { return mRows.value(r); }
    void setPicture(int row, int col, const QPixmap &picture);
    QPixmap picture(int row, int col) const;

    // Replaces every row.
    void setRows(QVector<QStringList> rows);
    void appendRow(const QStringList &cells = {});
    void removeRows(int first, int count);
    void clear();

    void setEditable(bool editable) { mEditable = editable; }
    bool isEditable() const { return mEditable; }

    // Decides whether an edit may put `text` into a cell: empty to accept, else why not. A
    // refused edit leaves the cell as it was and is announced by cellRefused.
    using CellCheck = std::function<QString(int row, int column, const QString &text)>;
    void setCellCheck(CellCheck check) { mCheck = std::move(check); }

    // Rows marked as set aside are painted grey and show `why` as their tooltip.
    void setRowNote(int row, const QString &why);
    QString rowNote(int row) const { return mNotes.value(row); }

    // Numeric sum of the texts of one column over rows first..last (inclusive).
    double columnSum(int col, int first = 0, int last = -1) const;

    // The display text of a cell: its number formatted by the column's format.
    QString displayText(int row, int col) const;

    // True when `text` may be stored in a cell of the column's editor kind.
    static bool acceptsText(GridColumn::Editor editor, const QString &text);

signals:
    void cellRefused(int row, int column, const QString &why);

protected:
    void appendRows(QVector<QStringList> rows);

    QVector<GridColumn> mColumns;
    QVector<QStringList> mRows;
    QVector<QHash<int, QPixmap>> mPictures; // beside mRows, row by row
    QVector<QString> mNotes; // beside mRows
    bool mEditable = false;
    CellCheck mCheck;
};

} // namespace sarvek::ui
