/*
 * Describes the program's options to a QCommandLineParser and turns the parsed line into one
 * action with its text. asksForText() runs the same description without building any help text, so
 * it can be asked before the application object exists. parse() then decides in a fixed order and
 * keeps the absolute --home folder, which the help text also shows.
 */
#include "commandline.h"

#include "programfiles.h"
#include "workingfolders.h"

#include <QCommandLineParser>
#include <QDir>

namespace sarvek {

namespace {

const QString homeName = QStringLiteral("home");

// The parser with the program's options; `home` is added to it.
void describe(QCommandLineParser &parser)
{
    // In this mode "-home folder" is read as "--home folder" rather than as the single letters h,
    // o, m, e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        homeName,
        QStringLiteral("Keep the working folders (database, pictures, exports, log) in <folder>, as the "
                       "SARVEK_HOME environment variable does. A folder that does not exist is created."),
        QStringLiteral("folder")));
}

bool asksForHelp(const QCommandLineParser &parser)
{
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
}

QString workingFoldersNote(const QString &home)
{
    const QString root = home.isEmpty() ? WorkingFolders::defaultRoot() : home;
    return QStringLiteral("Issues value-added-tax sales invoices and pre-invoices.\n"
                          "Working folders: %1")
        .arg(QDir::toNativeSeparators(root));
}

} // namespace

bool CommandLine::asksForText(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    parser.parse(arguments);
    return asksForHelp(parser) || parser.isSet(QStringLiteral("version"));
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    const bool parsed = parser.parse(arguments);
    CommandLine line;
    // A relative folder is resolved against the current directory and cleaned, so "data/../x"
    // given in /tmp becomes /tmp/x. An empty value leaves mHome empty, which the refusal further
    // down catches.
    if (parser.isSet(homeName) && !parser.value(homeName).isEmpty())
        line.mHome = QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(homeName)));

    if (asksForHelp(parser)) {
        parser.setApplicationDescription(workingFoldersNote(line.mHome));
        line.mAction = ShowHelp;
        line.mMessage = parser.helpText();
    } else if (parser.isSet(QStringLiteral("version"))) {
        line.mAction = ShowVersion;
        line.mMessage = ProgramName + u' ' + programVersion() + u'\n';
    } else if (!parsed) {
        line.mAction = Refuse;
        line.mMessage = parser.errorText();
    } else if (parser.isSet(homeName) && line.mHome.isEmpty()) {
        line.mAction = Refuse;
        line.mMessage = QStringLiteral("--home needs a folder.");
    } else if (!parser.positionalArguments().isEmpty()) {
        line.mAction = Refuse;
        line.mMessage = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst());
    }
    // Only refusals get the pointer to --help; help and version text is printed as it is.
    if (line.mAction == Refuse)
        line.mMessage += QStringLiteral("\nTry --help.\n");
    return line;
}

} // namespace sarvek
