/*
 * Appends one-line log entries to a bounded file and routes Qt warnings and std::terminate reasons
 * into it. Every setting sits in one process-wide LogState behind a recursive mutex: open() sets
 * the path and bounds, write() formats an entry, and append() rotates the file under a lock file
 * before writing. The failure handlers also pass each message on to the handler they replaced.
 */
#include "programlog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMutex>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace sarvek {

namespace {

constexpr qsizetype MaxEntryLength = 4000;
constexpr int LockWaitMilliseconds = 200;

struct LogState
{
    // Recursive, because a Qt warning raised inside write() on the same thread comes back through
    // qtMessage into write(); the lock is taken again and the writing flag drops that nested
    // entry.
    QRecursiveMutex mutex;
    bool writing = false; // a warning raised while an entry is written is not written again
    QString path;
    qint64 maxBytes = ProgramLog::DefaultMaxBytes;
    int keep = ProgramLog::DefaultKeep;
};

// Left alive to the end, for the messages of other objects' destructors.
LogState &state()
{
    static LogState *s = new LogState;
    return *s;
}

QtMessageHandler previousHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;

const char *levelName(ProgramLog::Level level)
{
    switch (level) {
    case ProgramLog::Level::Info: return "info";
    case ProgramLog::Level::Warning: return "warning";
    case ProgramLog::Level::Error: return "error";
    case ProgramLog::Level::Fatal: return "fatal";
    }
    return "error";
}

QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    text.replace(u'\n', QStringLiteral(" | "));
    text.replace(u'\r', QStringLiteral(" | "));
    // Example: a 4,001-character text keeps its first 4,000, drops the last of those too if it is
    // the first half of a surrogate pair, and ends with " ...".
    if (text.size() > MaxEntryLength) {
        text.truncate(MaxEntryLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
        text += QStringLiteral(" ...");
    }
    return text;
}

// "<name>" becomes "<name>.1", "<name>.1" "<name>.2" and so on; the oldest is dropped.
void rotate(const QString &path, int keep)
{
    // With keep 3: ".3" is removed, ".2" becomes ".3", ".1" becomes ".2", then the file becomes
    // ".1"; with keep 0 the file is removed.
    QFile::remove(path + u'.' + QString::number(keep));
    for (int i = keep - 1; i >= 1; --i)
        QFile::rename(path + u'.' + QString::number(i), path + u'.' + QString::number(i + 1));
    if (keep > 0)
        QFile::rename(path, path + QStringLiteral(".1"));
    else
        QFile::remove(path);
}

void append(const LogState &s, const QByteArray &line)
{
    // The lock keeps two programs from turning the file over at once; a program that cannot
    // get it in time still appends its line.
    QLockFile lock(s.path + QStringLiteral(".lock"));
    // A lock file older than five seconds counts as stale, so one left by a crashed process does
    // not block rotation for good.
    lock.setStaleLockTime(5000);
    const bool locked = lock.tryLock(LockWaitMilliseconds);
    // Example: with maxBytes 1024, a 1,000-byte file and a 30-byte line rotate first, since 1,030
    // passes the bound; without the lock no rotation happens.
    if (locked && QFileInfo(s.path).size() + line.size() > s.maxBytes && QFileInfo::exists(s.path))
        rotate(s.path, s.keep);
    QFile file(s.path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}

void qtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        QString where = QStringLiteral("qt");
        if (context.category && qstrcmp(context.category, "default") != 0)
            where += u' ' + QString::fromLatin1(context.category);
        if (context.file)
            where += u' ' + QString::fromUtf8(context.file) + u':' + QString::number(context.line);
        const ProgramLog::Level level = type == QtFatalMsg      ? ProgramLog::Level::Fatal
                                        : type == QtCriticalMsg ? ProgramLog::Level::Error
                                                                : ProgramLog::Level::Warning;
        ProgramLog::write(level, where, message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

[[noreturn]] void terminated()
{
    QString reason = QStringLiteral("the program ended by std::terminate");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            reason += QStringLiteral(": ") + QString::fromUtf8(e.what());
        } catch (...) {
            reason += QStringLiteral(": an exception of unknown type");
        }
    }
    ProgramLog::write(ProgramLog::Level::Fatal, QStringLiteral("terminate"), reason);
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

} // namespace

void ProgramLog::open(const QString &folder, qint64 maxBytes, int keep)
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    s.maxBytes = std::max<qint64>(maxBytes, 1024);
    s.keep = std::max(keep, 0);
    s.path.clear();
    // An empty folder, or one that cannot be made, leaves the path empty, and write() then drops
    // every entry.
    if (!folder.isEmpty() && QDir().mkpath(folder))
        s.path = QDir(folder).absoluteFilePath(FileName);
}

QString ProgramLog::filePath()
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    return s.path;
}

void ProgramLog::write(Level level, const QString &context, const QString &text)
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    if (s.path.isEmpty() || s.writing)
        return;
    s.writing = true;
    const QDateTime now = QDateTime::currentDateTime();
    // Fields: local time with milliseconds and its UTC offset, level name, process ID in brackets,
    // then context and text flattened by oneLine().
    const QString line = QStringLiteral("%1 %2 [%3] %4: %5\n")
                             .arg(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs),
                                  QLatin1StringView(levelName(level)),
                                  QString::number(QCoreApplication::applicationPid()), oneLine(context), oneLine(text));
    append(s, line.toUtf8());
    s.writing = false;
}

void ProgramLog::captureFailures()
{
    // A second call returns here; otherwise qtMessage would become its own previous handler and
    // call itself without end.
    static bool captured = false;
    if (captured)
        return;
    captured = true;
    previousHandler = qInstallMessageHandler(qtMessage);
    previousTerminate = std::set_terminate(terminated);
}

} // namespace sarvek
