/*
 * Implements the helpers every fuzz target shares. ensureApplication sets the offscreen platform
 * and quiet logging before it makes the one QGuiApplication. scratchDir makes a temporary folder
 * on its first call and returns the same path afterwards. fail prints the property and its
 * details, then aborts.
 */
#include "fuzzsupport.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace sarvek::fuzz {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // These variables must be set before the application object is built, because its constructor
    // reads them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    // These are static because QGuiApplication keeps argc and argv by reference and pointer for as
    // long as it lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: it lives as long as the fuzzer, and Qt's caches stay reachable.
    new QGuiApplication(argc, argv);
}

QString scratchDir()
{
    // The folder is static, so it is made once and removed only at process exit.
    static QTemporaryDir dir;
    if (!dir.isValid())
        fail("a scratch folder can be made", dir.errorString());
    return dir.path();
}

void fail(const char *what, const QString &details)
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n%s\n", what, details.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace sarvek::fuzz
