#pragma once

#include <QString>

namespace sarvek {

// The program's log, for the administrator: the engine's reasons behind the messages the
// user sees and unexpected failures, one line each with the time, the process and where it
// happened. The file is bounded: once it passes maxBytes it becomes "<name>.1" (the older
// ones move up to "<name>.<keep>", the oldest is dropped) and a new file starts. Several
// programs may append to one file. Writing never throws nor shows anything; a log that
// cannot be written is skipped.
class ProgramLog
{
public:
    enum class Level { Info, Warning, Error, Fatal };

    static constexpr qint64 DefaultMaxBytes = 1 << 20;
    static constexpr int DefaultKeep = 3;
    static inline const QString FileName = QStringLiteral("SarvekTaxInvoice.log");

    // Sends the log to `folder` (made when missing); an empty folder stops the logging.
    static void open(const QString &folder, qint64 maxBytes = DefaultMaxBytes, int keep = DefaultKeep);
    // The file now written; empty when the log is not open.
    static QString filePath();

    // One entry; `context` says where (a frame, an operation), `text` what happened. Line
    // breaks in either are written as " | "; an entry is cut to a few thousand characters.
    static void write(Level level, const QString &context, const QString &text);
    static void error(const QString &context, const QString &text) { write(Level::Error, context, text); }

    // Sends Qt's warnings, critical and fatal messages, and the reason of an end by
    // std::terminate, to the log as well as where they went before.
    static void captureFailures();
};

} // namespace sarvek
