#pragma once

#include <QString>

namespace sarvek {

// What a path holds, told before anything writes to it: a file this program made carries its
// application id in the file header; a file of an earlier version is known by its six tables
// with their columns. Nothing is written, and no file is left beside it.
struct DatabaseFileCheck
{
    enum Kind {
        Absent,          // nothing there: a new file is made
        Empty,           // zero bytes: a new file is made in its place
        Ours,            // made by this program
        OursBeforeStamp, // made by an earlier version, without the application id
        Foreign,         // anything else: left exactly as it is
        StrayLog,        // nothing or zero bytes, but the engine's log of another file beside it
    };

    Kind kind = Absent;
    QString reason;   // why the file is foreign, in the engine's words where it gave some
    QString log = {}; // the stray log's path

    static DatabaseFileCheck of(const QString &path);
};

// The application id in the header of every database file this program makes ("SVKT").
inline constexpr quint32 SarvekApplicationId = 0x53564B54;

class SqliteHandle;

// What the open file lacks of the six tables with their columns; empty when nothing.
QString missingSchemaPart(SqliteHandle &file);

} // namespace sarvek
