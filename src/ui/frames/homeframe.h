#pragma once

#include "frame.h"

class QLineEdit;

namespace sarvek::ui {

class KsButton;
class MessageBox;
class ProductLogo;

// The information box of a search that found no document.
void showNoDocumentFound(MessageBox *box, QWidget *parent);

// The first frame after sign-in: the program's logo with a quick search by customer name
// under it.
class HomeFrame : public Frame
{
    Q_OBJECT

public:
    explicit HomeFrame(QWidget *parent = nullptr);

    QLineEdit *searchField() const { return mSearch; }
    KsButton *searchButton() const { return mSearchButton; }

    void frameShown() override;
    // Looks for documents whose customer's name contains the typed text and opens the
    // results, or says that nothing was found.
    void search();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void place();

    ProductLogo *mLogo;
    QWidget *mSearchPanel;
    QLineEdit *mSearch;
    KsButton *mSearchButton;
};

} // namespace sarvek::ui
