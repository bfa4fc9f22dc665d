#include "picturefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace sarvek {

namespace {

bool withinSides(const QSize &size)
{
    return size.width() <= PictureFile::MaxSide && size.height() <= PictureFile::MaxSide;
}

} // namespace

PictureFile PictureFile::read(const QString &path)
{
    PictureFile picture;
    picture.fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        picture.error = file.errorString();
        return picture;
    }
    // One byte past the limit tells a file that is too large; a huge file is never read whole.
    QByteArray bytes = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        picture.error = file.errorString();
        return picture;
    }
    if (bytes.size() > MaxBytes) {
        picture.verdict = Verdict::TooLarge;
        return picture;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header's size first, so a small file that claims a huge picture is never decoded.
    const QSize claimed = reader.size();
    if (claimed.isValid() && !withinSides(claimed)) {
        picture.size = claimed;
        picture.verdict = Verdict::TooLarge;
        return picture;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        picture.verdict = Verdict::NotAPicture;
        return picture;
    }
    picture.size = image.size();
    if (!withinSides(image.size())) {
        picture.verdict = Verdict::TooLarge;
        return picture;
    }
    picture.verdict = Verdict::Accepted;
    picture.bytes = std::move(bytes);
    return picture;
}

} // namespace sarvek
