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
        StrayLog,      // a new database would start beside the engine's log of another file (file())
    };

    explicit DbError(const QString &message, Kind kind = Failed, const QString &file = {})
        : std::runtime_error(message.toStdString())
        , mMessage(message)
        , mKind(kind)
        , mFile(file)
    {}

    const QString &message() const { return mMessage; }
    Kind kind() const { return mKind; }
    bool isBusy() const { return mKind == Busy; }
    // The file the failure is about, where the kind names one.
    const QString &file() const { return mFile; }

private:
    QString mMessage;
    Kind mKind;
    QString mFile;
};

} // namespace sarvek
