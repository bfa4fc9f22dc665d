#pragma once

#include "pagedquery.h"

#include <QString>
#include <QVariantList>

namespace sarvek {

class Database;

// Finds stored documents of every kind whose customer's name contains a text, newest first.
// Names are compared as a reader compares them (foldForSearch: yeh and kaf forms, digits,
// spaces and ZWNJ), the typed text otherwise literally: quotes, '%' and '_' in it are looked
// for as characters. The customers are searched first, by their folded names, and then
// their documents.
class DocumentSearch
{
public:
    explicit DocumentSearch(Database &db)
        : mDb(db)
    {}

    bool anyMatch(const QString &text);

    // The documents a page at a time. Few documents are read through their customers and
    // sorted; many are read along the date order, so the first page comes at once.
    PagedQuery pages(const QString &text);

    // The statement of the whole result (documents joined with their customers, every
    // column of both) and its values for `text`.
    static QString statement();
    static QVariantList values(const QString &text);

    // `text` as a LIKE pattern matching it anywhere, with '\' as the escape character.
    static QString containsPattern(const QString &text);

    // Up to this many documents are read through their customers and sorted.
    static constexpr int SortedDocumentsLimit = 5000;

private:
    Database &mDb;
};

} // namespace sarvek
