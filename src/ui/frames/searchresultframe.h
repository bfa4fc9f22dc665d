#pragma once

#include "changewatch.h"
#include "frame.h"

class QLineEdit;

namespace sarvek::ui {

class Grid;
class KsButton;
class QueryGridModel;

// "frmSerachResult": the documents of every kind whose customer's name contains the search
// text, newest first, read from the database as the list scrolls. The text is matched
// literally; a match opens in its kind's editor in view mode. After a restore the matches are
// read again from the first. Open to every role.
class SearchResultFrame : public Frame
{
    Q_OBJECT

public:
    enum Column {
        ColKind, ColNumber, ColDate, ColCustomerName, ColEcoCode, ColMeliCode, ColContact, ColTotal, ColMode, ColumnCount
    };

    explicit SearchResultFrame(QWidget *parent = nullptr);

    QLineEdit *searchField() const { return mSearch; }
    KsButton *searchButton() const { return mSearchButton; }
    KsButton *viewButton() const { return mView; }
    Grid *grid() const { return mGrid; }

    // The first showing lists the matches of the shared search text; a later one reads them
    // again when another program changed the database.
    void frameShown() override;
    // Reads the matches again, keeping the current one, when another program changed the
    // database since they were read.
    void refreshIfChanged();
    // Lists the matches of the shared search text; says so when there is none.
    void search();
    // A new search from elsewhere (the home frame) while this frame lives.
    void searchFor(const QString &text);
    // Opens the current match in its editor, read-only.
    void viewDocument();

protected:
    bool event(QEvent *e) override;

private:
    QWidget *makeBar();
    // Reads the matches again from the first, as many as were read, keeping the current one.
    void reload();

    Grid *mGrid = nullptr;
    QueryGridModel *mModel = nullptr;
    QLineEdit *mSearch = nullptr;
    KsButton *mSearchButton = nullptr;
    KsButton *mView = nullptr;
    bool mSearched = false;
    ChangeWatch mChanges;
};

} // namespace sarvek::ui
