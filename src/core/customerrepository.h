#pragma once

#include <QString>
#include <QVector>

#include <optional>

namespace sarvek {

class Database;

// One row of the Customers table, every column a field.
struct Customer
{
    double id = 0; // CUST_ID
    QString name;
    QString regCode;
    QString ecoCode;
    QString meliCode;
    QString phone1;
    QString phone2;
    QString fax;
    QString mail;
    QString state;
    QString city;
    QString zip;
    QString address;
    QString url;
    QString comment;
    QString author;

    // The code as the lists show it: "12", "12.5".
    QString idText() const;
};

// The Customers table. Codes are unique: a store that would give a second row the same code
// is refused, and so is moving a customer that documents name to another code (the
// documents would lose their customer). Texts are stored as given; one longer than its
// column is refused with a DbError before anything is written.
class CustomerRepository
{
public:
    enum class Outcome { Stored, DuplicateCode, CodeInUse };

    explicit CustomerRepository(Database &db)
        : mDb(db)
    {}

    // Every customer, by code.
    QVector<Customer> all() const;
    std::optional<Customer> find(double id) const;
    bool exists(double id) const;
    // True when a document header of any kind (invoice, pre-invoice) names the customer.
    bool isInUse(double id) const;

    Outcome add(const Customer &customer);
    // Puts `customer` in place of the row stored under `oldId`, in one transaction: when the
    // new row cannot be written the old one stays.
    Outcome replace(double oldId, const Customer &customer);
    // Deletes the customer; false, with nothing deleted, when a document names it.
    bool remove(double id);

    // Every stored customer carries its name folded for searching (foldForSearch) in
    // CUST_NameKey, written with the row. Rows written without it (by older versions of the
    // program, or before the column existed) get it here; returns how many.
    static constexpr const char *NameKeyColumn = "CUST_NameKey";
    static int fillMissingNameKeys(Database &db);

private:
    void insert(const Customer &customer);

    Database &mDb;
};

} // namespace sarvek
