#pragma once

#include "frame.h"

namespace sarvek::ui {

class FrameTitleBar;
class Grid;
class KsButton;

// The list "List" in front of the frame that asked for a customer or a product: the whole
// table, the asker's code preselected. A pick (select button, double click, Enter) hands the
// code of the current row back through PickRequests and closes the list; the back button
// closes it with nothing picked. A list brought forward for a new request loads afresh.
class SelectionList : public Frame
{
    Q_OBJECT

public:
    explicit SelectionList(QWidget *parent = nullptr);

    Grid *grid() const { return mGrid; }
    KsButton *selectButton() const { return mSelect; }
    KsButton *searchButton() const { return mSearch; }
    QString title() const;

    void frameShown() override;
    // Hands the current row's code back and closes the list.
    void pick();
    // Closes the list without a pick.
    void closeList();

private:
    void load();
    void loadArticles(const QString &seed);
    void loadCustomers(const QString &seed);
    void selectSeed(const QString &seed);

    FrameTitleBar *mBar = nullptr;
    Grid *mGrid = nullptr;
    KsButton *mSelect = nullptr;
    KsButton *mSearch = nullptr;
    quint64 mLoadedFor = 0;
};

} // namespace sarvek::ui
