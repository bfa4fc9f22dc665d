#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace sarvek {

// A user's photo or the firm's logo as chosen from a file. The file is read once and decoded
// from the very bytes that will be stored; it is accepted only when it is a picture of at most
// 128 x 128 pixels and 102,400 bytes.
struct PictureFile
{
    static constexpr int MaxSide = 128;
    static constexpr qint64 MaxBytes = 100 * 1024;

    enum class Verdict { Accepted, TooLarge, NotAPicture, Unreadable };

    Verdict verdict = Verdict::Unreadable;
    QString fileName; // without its folder
    QByteArray bytes; // the file unchanged; empty unless accepted
    QSize size;       // in pixels, when it decoded
    QString error;    // why the file could not be read

    bool accepted() const { return verdict == Verdict::Accepted; }

    static PictureFile read(const QString &path);
};

} // namespace sarvek
