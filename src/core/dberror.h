#pragma once

#include <QString>

#include <stdexcept>

namespace sarvek {

// A failure of the database engine or of a file operation of the storage layer. It carries
// the engine's own message; screens put it into the program's error box.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString())
        , mMessage(message)
    {}

    const QString &message() const { return mMessage; }

private:
    QString mMessage;
};

} // namespace sarvek
