#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the application object some Qt classes need, a scratch
// folder, and the check that stops the run with a message when a property fails.
namespace sarvek::fuzz {

// A QGuiApplication on the offscreen platform, made once (fonts, pictures and painting
// need one).
void ensureApplication();

// A folder of this process for files a target writes, kept until the process ends.
QString scratchDir();

// The fuzz input as bytes.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Prints the failed property with its details and aborts, so the fuzzer keeps the input.
[[noreturn]] void fail(const char *what, const QString &details);

} // namespace sarvek::fuzz

#define FUZZ_CHECK(condition, details)                                                         \
    do {                                                                                       \
        if (!(condition))                                                                      \
            ::sarvek::fuzz::fail(#condition, details);                                         \
    } while (false)
