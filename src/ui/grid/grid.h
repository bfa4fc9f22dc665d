#pragma once

#include "gridcolumn.h"

#include <QVector>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace sarvek::ui {

class GridModel;
class GridView;

// The search bar under a grid: a text box and buttons that move the current row to the next
// or previous row containing the text, and a close button.
class GridSearchFooter : public QWidget
{
    Q_OBJECT

public:
    explicit GridSearchFooter(QWidget *parent = nullptr);

    QLineEdit *text;
    QToolButton *nextButton;
    QToolButton *previousButton;
    QToolButton *closeButton;
};

// Every list and the invoice line table: a table view on a grid model with the house look,
// column titles, widths and number formats, and the search footer the frames toggle.
class Grid : public QWidget
{
    Q_OBJECT

public:
    explicit Grid(QWidget *parent = nullptr);

    // The grid shows `model`; a grid without a model of its own makes a plain one.
    void setModel(GridModel *model);
    GridModel *model() const { return mModel; }
    GridView *view() const { return mView; }
    GridSearchFooter *searchFooter() const { return mFooter; }

    void setColumns(const QVector<GridColumn> &columns);

    int currentRow() const;
    void setCurrentRow(int row);
    QString cell(int row, int col) const;
    // The text of a cell of the current row, or empty when no row is current.
    QString currentCell(int col) const;
    // Makes current the first row whose cells in `columns` hold `values`, else row `fallback`
    // (or the last row when there are fewer); nothing when the grid is empty.
    void setCurrentRowMatching(const QList<int> &columns, const QStringList &values, int fallback);

    bool isSearchFooterVisible() const;
    void setSearchFooterVisible(bool visible);
    void toggleSearchFooter();

    // Moves to the next (previous) row after (before) the current one whose shown text
    // contains `text` as a reader reads it (foldForSearch: letter case, yeh and kaf forms,
    // digits, spaces and ZWNJ aside); rows not read yet are read as needed.
    // False when there is none.
    bool findNext(const QString &text);
    bool findPrevious(const QString &text);

private:
    bool rowMatches(int row, const QString &foldedText) const;

    GridModel *mModel = nullptr;
    GridView *mView = nullptr;
    GridSearchFooter *mFooter = nullptr;
};

} // namespace sarvek::ui
