/*
 * Draws grid cells, edits them and steers the keyboard in the table view that shows them. The
 * delegate builds a line edit for each edited cell and registers it with the view as the active
 * editor. The view's commitData and closeEditor serve only that editor, so repeated requests for
 * one edit act once. Enter inside the editor is caught by the delegate's event filter and sent to
 * commitAndAdvance. That call commits, closes and moves to the next shown editable cell, unless
 * the model announced a refusal through cellRefused. On close, the stored text is compared with
 * the text recorded at opening to decide whether cellValidated is sent.
 */
#include "gridview.h"

#include "gridmodel.h"
#include "theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace sarvek::ui {

namespace {

// Returns null for an index of any model other than a GridModel, and createEditor answers that
// case with a plain editor.
const GridModel *gridModelOf(const QModelIndex &index)
{
    return qobject_cast<const GridModel *>(index.model());
}

} // namespace

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto *view = qobject_cast<const GridView *>(parent());
    // Only an editable grid marks its current cell.
    const bool activeCell = view && view->editableCells() && view->currentIndex() == index;
    if (activeCell) {
        QLinearGradient amber(opt.rect.topLeft(), opt.rect.bottomLeft());
        amber.setColorAt(0, colors::activeCell);
        amber.setColorAt(1, colors::activeCellTo);
        painter->fillRect(opt.rect, amber);
        opt.backgroundBrush = Qt::NoBrush;
        // Clearing the selected state and the background keeps the style from painting the
        // selection colour over the amber fill; bold black text stays readable on it.
        opt.state &= ~QStyle::State_Selected;
        opt.font.setBold(true);
        opt.palette.setColor(QPalette::Text, Qt::black);
    }
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    // Cells without a picture are painted by the base delegate with the adjusted options.
    if (picture.isNull()) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    // A picture fills its cell: shrunk to fit keeping its proportions, centred, at the top.
    if (opt.state & QStyle::State_Selected)
        painter->fillRect(opt.rect, opt.palette.highlight());
    const QRect area = opt.rect.adjusted(1, 1, -1, -1);
    QSize size = picture.deviceIndependentSize().toSize();
    // Pictures are only shrunk, never enlarged. A 100x25 cell gives a 98x23 area, so a 200x50
    // picture scales to 92x23 and sits 3 pixels in from the area's left edge. The text of a cell
    // with a picture is not painted.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.left() + (area.width() - size.width()) / 2, area.top(), size.width(), size.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, picture);
    painter->restore();
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const GridModel *model = gridModelOf(index);
    auto *edit = new QLineEdit(parent);
    // The view learns of the editor before it is returned, so its commitData and closeEditor will
    // accept it.
    if (auto *view = qobject_cast<GridView *>(this->parent()))
        view->setActiveEditor(edit);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: #FFF7E0; color: black; }"));
    if (!model)
        return edit;
    const GridColumn &column = model->column(index.column());
    switch (column.editor) {
    case GridColumn::Editor::Integer:
    case GridColumn::Editor::Decimal:
        // Signs, separators and points get through, so that the model can refuse "-5" or
        // "2.5" where they do not belong instead of the editor quietly making 5 or 25 of them.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[-+]?[0-9۰-۹٠-٩,٬.٫]{0,24}")), edit));
        break;
    default:
        // Text and None columns get only the length limit, when one is set.
        if (column.maxLength > 0)
            edit->setMaxLength(column.maxLength);
        break;
    }
    return edit;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    auto *view = qobject_cast<GridView *>(parent());
    if (editor && view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            view->commitAndAdvance(editor);
            // Consuming the key keeps the base filter from also committing and closing the editor
            // on Enter.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

GridView::GridView(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lists start read-only with whole-row selection; setEditableCells changes both settings.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // rowsOnScreen divides by this fixed row height of 25.
    verticalHeader()->setDefaultSectionSize(25);
    horizontalHeader()->setFixedHeight(28);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    setFont(interfaceFont(13));
    horizontalHeader()->setFont(interfaceFont(13, true));
    setStyleSheet(QStringLiteral(
        "QTableView { color: %1; background: white; gridline-color: %2; border: 1px solid %2;"
        "  selection-background-color: %3; selection-color: white; }"
        "QHeaderView::section { background: %4; color: %1; border: none; border-left: 1px solid %2;"
        "  border-bottom: 1px solid %2; padding: 0 4px; }"
        "QHeaderView::section:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #DFE2E4, stop:1 #CDD3DB); }"
        "QHeaderView::section:pressed { background: #9DC1E4; }")
                      .arg(css(colors::text), css(colors::gridLine), css(colors::selection), css(colors::header)));
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { emit rowActivated(i.row()); });
}

void GridView::setGridModel(GridModel *model)
{
    mModel = model;
    setModel(model);
    // A model reset, as setColumns and setRows cause, drops the view's column sizes, so they are
    // applied again each time.
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::applyColumns);
    // commitAndAdvance reads this flag after it commits.
    connect(model, &GridModel::cellRefused, this, [this] { mRefused = true; });
    applyColumns();
}

void GridView::applyColumns()
{
    if (!mModel)
        return;
    for (int c = 0; c < mModel->columnCount(); ++c) {
        const int width = mModel->column(c).width;
        // A width of zero or less hides the column, and the width is set only for shown columns.
        setColumnHidden(c, width <= 0);
        if (width > 0)
            setColumnWidth(c, width);
    }
}

void GridView::setEditableCells(bool editable)
{
    mEditable = editable;
    // Without a model only the view's flag changes, so the model's cells become editable only when
    // a model was set before this call.
    if (mModel)
        mModel->setEditable(editable);
    setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void GridView::horizontalScrollbarValueChanged(int value)
{
    // Rows come in as the list scrolls down. Qt also reads more when the sideways scroll bar
    // reaches its end, which a right-to-left list's does as soon as it is laid out: a second
    // batch read for nothing.
    if (model() && value == horizontalScrollBar()->maximum() && model()->canFetchMore(rootIndex()))
        return;
    QTableView::horizontalScrollbarValueChanged(value);
}

int GridView::rowsOnScreen() const
{
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    int height = viewport()->height();
    if (!isVisible())
        if (const QScreen *where = screen())
            height = where->availableGeometry().height();
    // A 500-pixel viewport with 25-pixel rows gives 500 / 25 + 2 = 22. Before the view is shown, a
    // 1040-pixel available screen height gives 41 + 2 = 43.
    return height / rowHeight + 2;
}

int GridView::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void GridView::setCurrentRow(int row)
{
    if (!mModel || row < 0 || row >= mModel->rowCount())
        return;
    // The current column is kept, or column 0 is used when there is none. From there the column
    // moves right past hidden columns, stopping at the last column.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < mModel->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex index = mModel->index(row, column);
    setCurrentIndex(index);
    // Centring keeps the new current row away from the view's edges.
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void GridView::goToCell(int row, int column)
{
    if (!mModel)
        return;
    const QModelIndex index = mModel->index(row, column);
    setCurrentIndex(index); // an always-editing grid opens the cell's editor here
    scrollTo(index);
    // The editor opens only for an editable cell and only when none is open already; with
    // AllEditTriggers, setCurrentIndex may have opened it above.
    if (mEditable && state() != QAbstractItemView::EditingState && (mModel->flags(index) & Qt::ItemIsEditable))
        edit(index);
}

void GridView::cancelEdit()
{
    if (mActiveEditor)
        closeEditor(mActiveEditor, QAbstractItemDelegate::RevertModelCache);
}

void GridView::commitAndAdvance(QWidget *editor)
{
    // Only the editor the view last registered is handled.
    if (editor != mActiveEditor)
        return;
    mRefused = false;
    commitData(editor);
    // The flag is read after commitData, which runs setData and any cellRefused. commitData must
    // come before closeEditor, because closeEditor forgets the active editor and a later commit
    // would be ignored.
    const bool refused = mRefused;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!refused)
        advance();
}

int GridView::nextEditableColumn(int from) const
{
    for (int c = from; c < mModel->columnCount(); ++c)
        if (!isColumnHidden(c) && (mModel->flags(mModel->index(0, c)) & Qt::ItemIsEditable))
            return c;
    return -1;
}

void GridView::advance()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !mModel)
        return;
    int row = current.row();
    int column = nextEditableColumn(current.column() + 1);
    // With editable columns 1 and 3 and the editor in column 3, no column follows, so the move
    // goes to column 1 of the next row. Past the last row, a blank row is appended first and
    // rowAppended names it.
    if (column < 0) {
        column = nextEditableColumn(0);
        ++row;
        if (row >= mModel->rowCount()) {
            mModel->appendRow();
            emit rowAppended(row);
        }
    }
    if (column >= 0)
        goToCell(row, column);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !mEditable) {
        // In a list, Enter is reported with the current row, -1 when there is none, and is not
        // passed on to the base class.
        emit enterPressed(currentRow());
        return;
    }
    if (enter) {
        advance();
        return;
    }
    // Down on the last row of an editable grid appends a row first, so the base handling below
    // moves into it.
    if (mEditable && event->key() == Qt::Key_Down && currentRow() == (mModel ? mModel->rowCount() - 1 : -1)) {
        mModel->appendRow();
        emit rowAppended(mModel->rowCount() - 1);
    }
    QTableView::keyPressEvent(event);
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool opened = QTableView::edit(index, trigger, event);
    // The text before the edit is recorded only when a different cell opens. Reopening the same
    // cell keeps its first text for the comparison in closeEditor.
    if (opened && QModelIndex(mEditing) != index) {
        mEditing = index;
        mTextBeforeEdit = index.data(Qt::EditRole).toString();
    }
    return opened;
}

// A cell editor may be asked to commit and close more than once (Enter, the focus leaving it,
// the current cell moving on); only the open one is served, once.
void GridView::commitData(QWidget *editor)
{
    if (editor == mActiveEditor)
        QTableView::commitData(editor);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!editor || editor != mActiveEditor)
        return;
    // The editing state is cleared before the base call. Any nested close or commit request for
    // this editor, such as one caused by focus moving, then finds no active editor and returns.
    mActiveEditor = nullptr;
    const QPersistentModelIndex closed = mEditing;
    mEditing = QPersistentModelIndex();
    QTableView::closeEditor(editor, hint);
    // cellValidated is sent only when the stored text differs from the text at opening, so a
    // refused or unchanged edit sends nothing.
    if (closed.isValid() && closed.data(Qt::EditRole).toString() != mTextBeforeEdit)
        emit cellValidated(closed.row(), closed.column());
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The whole viewport is repainted so the amber mark leaves the previous cell and appears on
    // the new one.
    if (mEditable)
        viewport()->update();
}

} // namespace sarvek::ui
