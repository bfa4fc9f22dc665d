#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace sarvek {

// The six tables of the database file with their columns in stored order. Text columns carry
// their maximum length, which the input fields use as their limit.
enum class ColumnType { Number, Text, LongText, Image };

struct Column
{
    const char *name;
    ColumnType type;
    int maxLength; // for Text; 0 otherwise
};

struct Table
{
    const char *name;
    std::span<const Column> columns;
};

namespace schema {

std::span<const Table> tables();
const Table *table(const QString &name);

// The column's maximum text length, or 0 when it has none (numbers, long texts, pictures).
// Looks the column up by name in every table; column names are unique across tables.
int maxLength(const QString &column);

// The CREATE TABLE statement of one table.
QString createStatement(const Table &table);

QStringList columnNames(const Table &table);

} // namespace schema
} // namespace sarvek
