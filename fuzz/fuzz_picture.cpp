// Pictures chosen as a user's photo or the firm's logo. Any file gets a verdict without
// fault; an accepted one is stored byte for byte and shows again as the same picture within
// the bounds; nothing beyond the size limit is accepted.

#include "fuzzsupport.h"
#include "picturefile.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace sarvek;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = QDir(fuzz::scratchDir()).filePath(QStringLiteral("picture.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            fuzz::fail("the file is written", file.errorString());
    }
    const PictureFile picture = PictureFile::read(path);
    const QString details = QStringLiteral("%1 bytes, verdict %2, size %3x%4")
                                .arg(input.size())
                                .arg(int(picture.verdict))
                                .arg(picture.size.width())
                                .arg(picture.size.height());
    FUZZ_CHECK(picture.fileName == QStringLiteral("picture.bin"), details);
    if (input.size() > PictureFile::MaxBytes)
        FUZZ_CHECK(picture.verdict == PictureFile::Verdict::TooLarge, details);
    if (!picture.accepted()) {
        FUZZ_CHECK(picture.bytes.isEmpty(), details);
        return 0;
    }
    FUZZ_CHECK(picture.bytes == input, details);
    FUZZ_CHECK(picture.size.width() <= PictureFile::MaxSide && picture.size.height() <= PictureFile::MaxSide, details);
    // Shown later from the stored bytes, as the photo and logo fields and the printout do.
    const QImage shown = QImage::fromData(picture.bytes);
    FUZZ_CHECK(!shown.isNull() && shown.width() <= PictureFile::MaxSide && shown.height() <= PictureFile::MaxSide,
               details + QStringLiteral(", shown %1x%2").arg(shown.width()).arg(shown.height()));
    return 0;
}
