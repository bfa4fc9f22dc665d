#pragma once

#include <QString>
#include <QVector>

namespace sarvek {

class Database;

// A document that shared its number and kind with a newer one in a file written before the
// database refused such twins, and now bears the next free number of its kind.
struct RenumberedDocument
{
    QString mode;
    double oldNumber = 0;
    double newNumber = 0;
};

// Leaves at most one document header per number and kind without losing any document: a
// header that is an exact copy of a newer one of its number is removed; any other older
// header moves to the next free number of its kind and takes a copy of the lines stored
// under the old number (which lines were whose cannot be told apart), so that it opens
// with everything it showed before. The newest header keeps the number, as it is the one
// the editor opened. Returns the moved documents, for the user to check.
QVector<RenumberedDocument> separateDuplicateDocuments(const Database &db);

} // namespace sarvek
