#pragma once

#include <QString>
#include <QVector>

#include <optional>

namespace sarvek {

class Database;

// One row of the Articles table (a product: goods or a service), every column a field.
struct Article
{
    double code = 0; // ARTC_Code
    QString name;
    QString consumable;
    QString specifications;
    QString scale;
    double price = 0;      // ARTC_Price in rials; 0 when none is stored
    bool hasPrice = false; // false: the price column is empty

    // The code as the lists show it: "12", "12.5".
    QString codeText() const;
    // The plain price ("1500000", "12.25"), or empty when there is none.
    QString priceText() const;
};

// The Articles table. Codes are unique: a store that would give a second row the same code
// is refused, and so is moving a product that document lines name to another code. A name
// or unit longer than its column is refused with a DbError before anything is written.
class ArticleRepository
{
public:
    enum class Outcome { Stored, DuplicateCode, CodeInUse };

    explicit ArticleRepository(Database &db)
        : mDb(db)
    {}

    // Every product, by code.
    QVector<Article> all() const;
    std::optional<Article> find(double code) const;
    bool exists(double code) const;
    // True when a line of any document (invoice, pre-invoice) names the product.
    bool isInUse(double code) const;

    Outcome add(const Article &article);
    // Puts `article` in place of the row stored under `oldCode`, in one transaction: when the
    // new row cannot be written the old one stays.
    Outcome replace(double oldCode, const Article &article);
    // Deletes the product; false, with nothing deleted, when a document line names it.
    bool remove(double code);

private:
    void insert(const Article &article);

    Database &mDb;
};

} // namespace sarvek
