/*
 * Holds a table of texts for a Qt table view: one string list per row, with a picture map and a
 * note per row kept in vectors of the same length as the rows. Every call that adds, removes or
 * replaces rows resizes all three vectors together, and the picture and note code indexes them by
 * row on that basis. The view reads the display role, where numbers follow their column's format,
 * while editors read and write the stored text through the edit role. Edits pass through setData,
 * which asks the installed cell check, or else acceptsText, before setCell stores the text and
 * announces the change.
 */
#include "gridmodel.h"

#include "numberformat.h"
#include "theme.h"

namespace sarvek::ui {

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void GridModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    mColumns = columns;
    // Rows shorter than the new column list are padded with empty texts; longer rows keep their
    // extra cells.
    for (QStringList &r : mRows)
        while (r.size() < mColumns.size())
            r << QString();
    endResetModel();
}

void GridModel::setColumnFormat(int c, const QString &format)
{
    mColumns[c].format = format;
    // An empty model has no index to name, so the signal is sent only when there are rows. It
    // covers the whole column because every cell's display text may change.
    if (!mRows.isEmpty())
        emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mColumns.size());
}

QString GridModel::cell(int row, int col) const
{
    if (row < 0 || row >= mRows.size())
        return {};
    // value returns an empty text when the row holds fewer cells than col.
    return mRows.at(row).value(col);
}

void GridModel::setCell(int row, int col, const QString &text)
{
    if (row < 0 || row >= mRows.size() || col < 0 || col >= mColumns.size())
        return;
    QStringList &r = mRows[row];
    // A row stored shorter than the columns grows up to col, so the assignment below has a slot.
    while (r.size() <= col)
        r << QString();
    // Storing the same text again returns without a dataChanged signal.
    if (r[col] == text)
        return;
    r[col] = text;
    emit dataChanged(index(row, col), index(row, col));
}

void GridModel::setPicture(int row, int col, const QPixmap &picture)
{
    if (row < 0 || row >= mRows.size())
        return;
    // A null pixmap clears the cell's picture instead of storing an empty one.
    if (picture.isNull())
        mPictures[row].remove(col);
    else
        mPictures[row].insert(col, picture);
    emit dataChanged(index(row, col), index(row, col), {Qt::DecorationRole});
}

QPixmap GridModel::picture(int row, int col) const
{
    return row >= 0 && row < mPictures.size() ? mPictures.at(row).value(col) : QPixmap();
}

QString GridModel::displayText(int row, int col) const
{
    const QString text = cell(row, col);
    const QString &format = mColumns.at(col).format;
    double v = 0;
    // The stored text is shown unchanged when the column has no format, the cell is blank or the
    // text does not parse as a number. Only parsed numbers are reformatted, and the stored text
    // stays as it was.
    if (format.isEmpty() || text.trimmed().isEmpty() || !parseNumber(text, &v))
        return text;
    return formatNumber(v, format);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return cell(index.row(), index.column());
    case Qt::DecorationRole: {
        const QPixmap p = picture(index.row(), index.column());
        return p.isNull() ? QVariant() : QVariant(p);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(mColumns.at(index.column()).alignment | Qt::AlignVCenter);
    case Qt::ToolTipRole: {
        // A row note becomes the tooltip of every cell in the row. Otherwise only display texts
        // longer than 30 characters get one, so a 31-character text gets a tooltip and a
        // 30-character one does not.
        if (const QString note = rowNote(index.row()); !note.isEmpty())
            return note;
        const QString text = displayText(index.row(), index.column());
        return text.size() > 30 ? QVariant(text) : QVariant();
    }
    case Qt::ForegroundRole:
        // Noted rows are drawn in grey; other rows keep the view's text colour.
        return rowNote(index.row()).isEmpty() ? QVariant() : QVariant(QColor(0xA0, 0xA0, 0xA0));
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= mColumns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return mColumns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter | Qt::TextWordWrap);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only when the model is editable and its column has an editor kind other
    // than None.
    if (mEditable && index.isValid() && mColumns.at(index.column()).editor != GridColumn::Editor::None)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::acceptsText(GridColumn::Editor editor, const QString &text)
{
    // A blank text is accepted for every editor kind, and Text and None columns take any text.
    if (text.trimmed().isEmpty() || editor == GridColumn::Editor::Text || editor == GridColumn::Editor::None)
        return true;
    double v = 0;
    if (!parseNumber(text, &v))
        return false;
    // Integer columns take only whole values: a parsed 2.5 truncates to 2, which differs from 2.5,
    // so it is refused, while 3 passes.
    return editor == GridColumn::Editor::Decimal || v == double(qint64(v));
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // An installed check replaces the editor-kind test entirely. Only a refusal from the check is
    // announced through cellRefused, which the view uses to keep the current cell in place.
    if (mCheck) {
        if (const QString why = mCheck(index.row(), index.column(), text); !why.isEmpty()) {
            emit cellRefused(index.row(), index.column(), why);
            return false;
        }
    } else if (!acceptsText(mColumns.at(index.column()).editor, text)) {
        return false;
    }
    setCell(index.row(), index.column(), text);
    return true;
}

void GridModel::setRowNote(int row, const QString &why)
{
    if (row < 0 || row >= mRows.size() || mNotes.at(row) == why)
        return;
    mNotes[row] = why;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ForegroundRole, Qt::ToolTipRole});
}

void GridModel::setRows(QVector<QStringList> rows)
{
    beginResetModel();
    mRows = std::move(rows);
    // Pictures and notes are recreated empty, one for each new row, so they stay aligned with
    // mRows.
    mPictures = QVector<QHash<int, QPixmap>>(mRows.size());
    mNotes = QVector<QString>(mRows.size());
    endResetModel();
}

void GridModel::appendRows(QVector<QStringList> rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(mRows.size());
    // With 3 rows and 2 appended, first is 3 and rows 3..4 are announced. The side vectors grow
    // before the rows, so every new row has a slot in each.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    mPictures.resize(first + rows.size());
    mNotes.resize(first + rows.size());
    mRows += std::move(rows);
    endInsertRows();
}

void GridModel::appendRow(const QStringList &cells)
{
    QStringList r = cells;
    // The new row is padded to the column count so each of its cells exists.
    while (r.size() < mColumns.size())
        r << QString();
    appendRows({r});
}

void GridModel::removeRows(int first, int count)
{
    // The whole range must lie inside the rows. With 5 rows, first 3 and count 3 end at 6, so
    // nothing is removed.
    if (count <= 0 || first < 0 || first + count > mRows.size())
        return;
    beginRemoveRows({}, first, first + count - 1);
    mRows.remove(first, count);
    mPictures.remove(first, count);
    mNotes.remove(first, count);
    endRemoveRows();
}

void GridModel::clear()
{
    setRows({});
}

double GridModel::columnSum(int col, int first, int last) const
{
    if (last < 0 || last >= mRows.size())
        last = int(mRows.size()) - 1;
    double sum = 0;
    for (int r = qMax(0, first); r <= last; ++r) {
        double v = 0;
        if (parseNumber(cell(r, col), &v))
            sum += v;
    }
    return sum;
}

} // namespace sarvek::ui
