#pragma once

#include "dberror.h"
#include "frame.h"
#include "gridcolumn.h"

#include <QVector>

#include <optional>

class QTabWidget;

namespace sarvek {
struct Article;
struct Customer;
} // namespace sarvek

namespace sarvek::ui {

class EntryPanel;
class Grid;
class KsButton;

// "frmBaseData": the customers and the products, each on a tab with its list and an entry
// panel with which a row is added, loaded for editing and stored again, or deleted. A code
// or price that is not a number, and a text too long for its column, are refused with a
// warning before anything is stored, and the entries stay; customers that documents name and
// products that document lines name are never deleted and keep their codes. Adding, editing
// and deleting admit managers and members only.
class BaseDataFrame : public Frame
{
    Q_OBJECT

public:
    enum Tab { CustomersTab = 0, ProductsTab = 1 };

    explicit BaseDataFrame(QWidget *parent = nullptr);
    ~BaseDataFrame() override;

    // The columns and cells of the two lists, also shown by the selection list.
    static QVector<GridColumn> customerColumns();
    static QStringList customerCells(const Customer &customer);
    static QVector<GridColumn> articleColumns(const QString &priceFormat);
    // Every value trimmed.
    static QStringList articleCells(const Article &article);

    QTabWidget *tabs() const { return mTabs; }
    Grid *customerGrid() const { return mCustomers; }
    Grid *productGrid() const { return mProducts; }
    // True while a tab's panel holds a row loaded for editing.
    bool isEditingCustomer() const { return mEditingCustomer.has_value(); }
    bool isEditingArticle() const { return mEditingArticle.has_value(); }

    // Empty the tab's panel and list the stored rows.
    void loadCustomers();
    void loadArticles();
    // After a restore: the shown tab lists the restored rows.
    void reloadAfterRestore();
    // The list's current row into the panel, to be stored again with the add button.
    void editCustomer();
    void editArticle();
    // The add button: adds the panel's row, or puts it in place of the row being edited.
    void storeCustomer();
    void storeArticle();
    void deleteCustomer();
    void deleteArticle();

private:
    QWidget *makeCustomersTab();
    QWidget *makeProductsTab();
    void tabShown(int index);
    void listCustomers();
    void listArticles();
    std::optional<Customer> readCustomer();
    std::optional<Article> readArticle();
    // Checks the panel's code, and the price when there is one; warns and answers false.
    bool checkEntries(EntryPanel *panel, const char *codeColumn, const char *priceColumn);
    bool ask(const QString &text, const QString &okText, const QString &abortText);
    // The role gate of every button that changes a list: managers and members only.
    bool mayChange();
    void showFailure(const DbError &error);

    QTabWidget *mTabs;
    Grid *mCustomers = nullptr;
    Grid *mProducts = nullptr;
    EntryPanel *mCustomerPanel = nullptr;
    EntryPanel *mArticlePanel = nullptr;
    KsButton *mCustomerAdd = nullptr;
    KsButton *mProductAdd = nullptr;
    std::optional<double> mEditingCustomer;
    std::optional<double> mEditingArticle;
};

} // namespace sarvek::ui
