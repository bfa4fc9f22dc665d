#pragma once

#include <QString>
#include <QStringList>

namespace sarvek {

// What the program is asked on its command line: --help, --version, or --home DIR, the option
// form of SARVEK_HOME. Qt's own options (-platform, -style, ...) are taken out by the
// application object before the full parse.
class CommandLine
{
public:
    enum Action { Run, ShowHelp, ShowVersion, Refuse };

    // Parses `arguments`, the program's path first. Help and version win over any mistake
    // elsewhere on the line. Needs the application object for the help text.
    static CommandLine parse(const QStringList &arguments);
    // Whether the line asks only for text (help or version), so the program can answer
    // without a window system. Needs no application object.
    static bool asksForText(const QStringList &arguments);

    Action action() const { return mAction; }
    // The folder of --home made absolute; empty when not given.
    const QString &home() const { return mHome; }
    // The text to print: the help, the version line or why the line was refused.
    const QString &message() const { return mMessage; }

private:
    Action mAction = Run;
    QString mHome;
    QString mMessage;
};

} // namespace sarvek
