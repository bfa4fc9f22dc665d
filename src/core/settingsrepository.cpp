/*
 * Reads and writes the firm's details in the Settings table through Database. load() takes the
 * first row and fills CompanySettings by column position. save() replaces every row with one new
 * row inside a transaction. Both depend on one shared column list, whose order fixes the value
 * indexes.
 */
#include "settingsrepository.h"

#include "database.h"

#include <QSqlQuery>
#include <QVariant>

namespace sarvek {

namespace {

// The order here fixes the positions load() reads (0 to 11 texts, 12 logo, 13 its file name, 14
// the comment) and the order of save()'s fifteen bound values.
const QString columns = QStringLiteral(
    "COMP_Name, COMP_EcoNo, COMP_MeliCode, COMP_State, COMP_City, COMP_Post, COMP_TEL, COMP_FAX, "
    "COMP_Address, COMP_EMAIL, COMP_URL, COMP_Description, COMP_Logo, COMP_Logo_FileName, "
    "COMP_ProductListComment");

// A null QString is bound as a typed null, so the column stores NULL, while an empty but non-null
// text is stored as an empty text; a value read back keeps that difference.
QVariant textOrNull(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

} // namespace

std::optional<CompanySettings> SettingsRepository::load() const
{
    // If the table holds several rows, only the one added first is read.
    QSqlQuery q = mDb.exec(QStringLiteral("SELECT %1 FROM Settings ORDER BY rowid LIMIT 1").arg(columns));
    if (!q.next())
        return std::nullopt;
    CompanySettings s;
    // These twelve pointers must follow the first twelve columns of the list above, because the
    // loop assigns by position.
    QString *texts[] = {&s.name, &s.ecoNo, &s.meliCode, &s.state, &s.city, &s.post,
                        &s.tel,  &s.fax,   &s.address,  &s.email, &s.url,  &s.description};
    int column = 0;
    for (QString *text : texts)
        *text = q.value(column++).toString();
    s.logo = q.value(12).toByteArray();
    s.logoFileName = q.value(13).toString();
    s.productListComment = q.value(14).toString();
    return s;
}

void SettingsRepository::save(const CompanySettings &s)
{
    // Without a logo, both the picture and its file name are stored as NULL, so a file name left
    // over without a picture is dropped.
    const bool hasLogo = !s.logo.isEmpty();
    const QVariantList values{
        s.name, s.ecoNo, s.meliCode, s.state, s.city, s.post, s.tel, s.fax, s.address, s.email, s.url,
        s.description,
        hasLogo ? QVariant(s.logo) : QVariant(QMetaType(QMetaType::QByteArray)),
        hasLogo ? QVariant(s.logoFileName) : QVariant(QMetaType(QMetaType::QString)),
        textOrNull(s.productListComment),
    };
    // The delete and the insert run in one transaction, so the table never stays empty or with two
    // rows after a save.
    mDb.transaction([&] {
        mDb.exec(QStringLiteral("DELETE FROM Settings"));
        mDb.exec(QStringLiteral("INSERT INTO Settings (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(columns),
                 values);
    });
}

} // namespace sarvek
