#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sarvek {

class Database;

// The firm's own details as the one row of the Settings table holds them: the texts printed
// on every invoice, and the logo as the bytes of its picture file.
struct CompanySettings
{
    QString name;        // COMP_Name
    QString ecoNo;       // COMP_EcoNo
    QString meliCode;    // COMP_MeliCode
    QString state;       // COMP_State
    QString city;        // COMP_City
    QString post;        // COMP_Post
    QString tel;         // COMP_TEL
    QString fax;         // COMP_FAX
    QString address;     // COMP_Address
    QString email;       // COMP_EMAIL
    QString url;         // COMP_URL
    QString description; // COMP_Description, printed under the invoices
    QByteArray logo;     // COMP_Logo; empty when there is none
    QString logoFileName;       // COMP_Logo_FileName
    QString productListComment; // COMP_ProductListComment; kept as it was read

    bool operator==(const CompanySettings &) const = default;
};

// The Settings table. It holds at most one row; saving replaces it in one transaction, so
// a failed save keeps the details stored before. Every failure is a DbError.
class SettingsRepository
{
public:
    explicit SettingsRepository(Database &db)
        : mDb(db)
    {}

    // The stored details, or nothing before the first save.
    std::optional<CompanySettings> load() const;
    void save(const CompanySettings &settings);

private:
    Database &mDb;
};

} // namespace sarvek
