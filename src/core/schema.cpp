/*
 * Describes the six tables of the database file as constant column arrays and turns them into SQL
 * text. tables() and table() hand out those descriptions, maxLength() finds a column's text limit
 * by name, and createStatement() and columnNames() build a table's CREATE TABLE statement and its
 * column list from the same arrays. Because both read the columns in stored order, the statement
 * and the name list always agree.
 */
#include "schema.h"

namespace sarvek::schema {

namespace {

using T = ColumnType;

// Each entry is a name, a storage kind and a maximum length; the length matters only for Text
// columns and is 0 for the others.
constexpr Column articles[] = {
    {"ARTC_Code", T::Number, 0},        {"ARTC_Name", T::Text, 100},
    {"ARTC_Consumable", T::LongText, 0}, {"ARTC_Specifications", T::LongText, 0},
    {"ARTC_Scale", T::Text, 60},         {"ARTC_Price", T::Number, 0},
};

constexpr Column customers[] = {
    {"CUST_ID", T::Number, 0},         {"CUST_Name", T::Text, 255},
    {"CUST_Reg_Code", T::Text, 25},    {"CUST_ECO_Code", T::Text, 25},
    {"CUST_MeliCode", T::Text, 25},    {"CUST_Phone1", T::Text, 150},
    {"CUST_Phone2", T::Text, 150},     {"CUST_FAX", T::Text, 100},
    {"CUST_Mail", T::Text, 150},       {"CUST_State", T::Text, 100},
    {"CUST_City", T::Text, 100},       {"CUST_ZIP", T::Text, 20},
    {"CUST_Address", T::LongText, 0},  {"CUST_URL", T::Text, 150},
    {"CUST_Comment", T::LongText, 0},  {"CUST_Author", T::Text, 50},
};

constexpr Column invoiceLines[] = {
    {"Inv_ILST_Index", T::Number, 0}, {"Inv_Row", T::Number, 0},
    {"Inv_ArticleCode", T::Number, 0}, {"Inv_QTY", T::Number, 0},
    {"Inv_Fee", T::Number, 0},         {"Inv_Discount", T::Number, 0},
    {"Inv_ILST_Mode", T::Text, 2},
};

constexpr Column invoiceHeaders[] = {
    {"ILST_Index", T::Number, 0},       {"ILST_Date", T::Text, 10},
    {"ILST_TaxPrecent", T::Number, 0},  {"ILST_SellMode", T::Text, 1},
    {"ILST_Credit", T::Text, 255},      {"ILST_Comment", T::Text, 255},
    {"ILST_TotalPrice", T::Number, 0},  {"ILST_Mode", T::Text, 2},
    {"ILST_CUST_Code", T::Number, 0},
};

constexpr Column settings[] = {
    {"COMP_Name", T::Text, 100},          {"COMP_EcoNo", T::Text, 25},
    {"COMP_MeliCode", T::Text, 20},       {"COMP_State", T::Text, 50},
    {"COMP_City", T::Text, 50},           {"COMP_Post", T::Text, 10},
    {"COMP_TEL", T::Text, 50},            {"COMP_FAX", T::Text, 20},
    {"COMP_Address", T::Text, 255},       {"COMP_EMAIL", T::Text, 255},
    {"COMP_URL", T::Text, 255},           {"COMP_Description", T::Text, 150},
    {"COMP_Logo", T::Image, 0},           {"COMP_Logo_FileName", T::Text, 255},
    {"COMP_ProductListComment", T::LongText, 0},
};

constexpr Column users[] = {
    {"USER_No", T::Number, 0},          {"USER_ID", T::Text, 50},
    {"USER_Email", T::Text, 255},       {"USER_Name", T::Text, 255},
    {"USER_Family", T::Text, 255},      {"USER_Password", T::Text, 255},
    {"USER_Roll", T::Text, 1},          {"USER_Photo_FileName", T::Text, 255},
    {"USER_Photo", T::Image, 0},
};

// Creation order of the tables.
constexpr Table allTables[] = {
    {"Articles", articles},   {"Customers", customers}, {"Invoice", invoiceLines},
    {"InvoiceList", invoiceHeaders}, {"Settings", settings}, {"Users", users},
};

// Maps a column to the SQL type written in its CREATE TABLE statement: numbers become REAL,
// pictures BLOB, long texts plain TEXT, and short texts carry their limit, so a Text column of
// length 100 gives "TEXT(100)".
QString typeText(const Column &c)
{
    switch (c.type) {
    case T::Number:
        return QStringLiteral("REAL");
    case T::Text:
        return QStringLiteral("TEXT(%1)").arg(c.maxLength);
    case T::LongText:
        return QStringLiteral("TEXT");
    case T::Image:
        return QStringLiteral("BLOB");
    }
    // Reached only when the type holds a value outside the four enumerators; the column then gets
    // an empty type text.
    return {};
}

} // namespace

std::span<const Table> tables()
{
    return allTables;
}

// A linear search with a case-sensitive name comparison. An unknown name gives nullptr, so callers
// must check the result.
const Table *table(const QString &name)
{
    for (const Table &t : allTables)
        if (name == QLatin1StringView(t.name))
            return &t;
    return nullptr;
}

// Tables are searched in creation order, and the first column with that exact name wins. Numbers,
// long texts, pictures and unknown names all give 0, so 0 cannot tell "no limit" from "no such
// column".
int maxLength(const QString &column)
{
    for (const Table &t : allTables)
        for (const Column &c : t.columns)
            if (column == QLatin1StringView(c.name))
                return c.maxLength;
    return 0;
}

// For Articles this gives "CREATE TABLE Articles ( ARTC_Code REAL, ARTC_Name TEXT(100),
// ARTC_Consumable TEXT, ... )", with the columns in their stored order.
QString createStatement(const Table &table)
{
    QStringList parts;
    for (const Column &c : table.columns)
        parts << QStringLiteral("%1 %2").arg(QLatin1StringView(c.name), typeText(c));
    return QStringLiteral("CREATE TABLE %1 ( %2 )").arg(QLatin1StringView(table.name), parts.join(u", "));
}

// Lists the names in the same order as createStatement(), so they can be zipped with a row's
// values by position.
QStringList columnNames(const Table &table)
{
    QStringList names;
    for (const Column &c : table.columns)
        names << QLatin1StringView(c.name);
    return names;
}

} // namespace sarvek::schema
