#pragma once

#include <QString>

#include <stdexcept>

namespace sarvek {

// A failure of the database engine or of a file operation of the storage layer. It carries
// the engine's own message and what kind of failure it was, so that screens can tell the
// user what to do; screens put it into the program's error box.
class DbError : public std::runtime_error
{
public:
    enum Kind {
        Failed,        // the engine or the file system refused
        Busy,          // another program held the database for longer than the program waits
        OpenElsewhere, // the operation needs the database to itself, and another program has it open
        ForeignFile,   // the database file is not one of this program's; it was left untouched
        DiskFull,      // the disk had no room for the work; nothing was changed
        Damaged,       // the engine found the database file broken (cut short, overwritten)
    };

    explicit DbError(const QString &message, Kind kind = Failed)
        : std::runtime_error(message.toStdString())
        , mMessage(message)
        , mKind(kind)
    {}

    const QString &message() const { return mMessage; }
    Kind kind() const { return mKind; }
    bool isBusy() const { return mKind == Busy; }

private:
    QString mMessage;
    Kind mKind;
};

} // namespace sarvek
