/*
 * Finds a python3, preferring the fixed system path over the first one on PATH, runs the script
 * with the given arguments, and parses what it prints on standard output as one JSON object.
 */
#include "pythonreader.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace sarvek::test {

QJsonObject readWithPython(const QString &script, const QStringList &arguments)
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    const QString python = QFile::exists(debian) ? debian : QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess reader;
    reader.start(python, QStringList{script} + arguments);
    // A run that takes more than two minutes, crashes or exits non-zero gives an empty object.
    // Output that is not a JSON object also ends as an empty object.
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning().noquote() << "reader" << script << "failed (are python3-xlrd and python3-openpyxl installed?):"
                             << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

} // namespace sarvek::test
