#pragma once

#include "pagedquery.h"

#include <QString>
#include <QVariantList>

namespace sarvek {

class Database;

// Finds stored documents of every kind whose customer's name contains a text, newest first.
// The text is matched literally: quotes, '%' and '_' in it are looked for as characters.
class DocumentSearch
{
public:
    explicit DocumentSearch(const Database &db)
        : mDb(db)
    {}

    bool anyMatch(const QString &text) const;

    // The statement of the result list (documents joined with their customers, every
    // column of both) and its values for `text`.
    static QString statement();
    static QVariantList values(const QString &text);
    // The same rows a page at a time.
    static PagedQuery pages(const QString &text);

    // `text` as a LIKE pattern matching it anywhere, with '\' as the escape character.
    static QString containsPattern(const QString &text);

private:
    const Database &mDb;
};

} // namespace sarvek
