/*
 * Builds a fixed white square holding a label that shows either the picture or the placeholder,
 * with two notes and an add button beside it. The add button only emits addClicked, and the owner
 * decides whether to call choose. choose runs the chooser, reads the file through PictureFile and,
 * when the file is accepted, passes its bytes to setPicture. setPicture and clear keep mBytes and
 * mFileName in step with what display shows, so hasPicture is true only while bytes that decoded
 * as a picture are held.
 */
#include "picturefield.h"

#include "entrywidgets.h"
#include "filedialogs.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "picturefile.h"
#include "uitexts.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

const QString sizeNote = QStringLiteral("اندازه تصویر حداکثر 128×128 باشد.");
const QString bytesNote = QStringLiteral("حجم فایل نباید بیشتر از 100 کیلوبایت باشد.");
const QString addPicture = QStringLiteral("افزودن تصویر");
const QString tooLarge = QStringLiteral("اندازه یا حجم تصویر بیشتر از استاندارد می باشد.");
const QString dialogCaption = QStringLiteral("انتخاب تصویر");
const QString pictureFiles = QStringLiteral("تصویرها");

// The square is 120 pixels a side and its layout has 5-pixel margins, so the 110-pixel label fills
// the inside exactly (120 − 2×5 = 110).
constexpr int squareSide = 120;
constexpr int pictureSide = 110;

// The default chooser opens a file dialog filtered to every format QImageReader reports. Each
// format becomes a "*.ext" pattern, and the patterns are joined with spaces, so formats png and
// jpg give "*.png *.jpg".
QString askForPicture(QWidget *parent)
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return chooseFileToOpen(parent, dialogCaption, QStringLiteral("%1 (%2)").arg(pictureFiles, patterns.join(u' ')));
}

} // namespace

PictureField::PictureField(const QString &pictureName, QWidget *parent)
    : QWidget(parent)
    , mPicture(new QLabel)
    , mAdd(entry::button(QStringLiteral("btnInsertImage"), addPicture, Icon::AddPicture, colors::addPicture, this))
    , mChooser(askForPicture)
{
    auto *square = new QWidget(this);
    square->setFixedSize(squareSide, squareSide);
    // The palette's Window colour is painted only because autofill is switched on.
    square->setAutoFillBackground(true);
    QPalette pal = square->palette();
    pal.setColor(QPalette::Window, Qt::white);
    square->setPalette(pal);
    auto *squareLayout = new QVBoxLayout(square);
    squareLayout->setContentsMargins(5, 5, 5, 5);
    // The label is made without a parent in the initializer list and is adopted by the square
    // here.
    mPicture->setParent(square);
    mPicture->setObjectName(pictureName);
    mPicture->setFixedSize(pictureSide, pictureSide);
    mPicture->setAlignment(Qt::AlignCenter);
    squareLayout->addWidget(mPicture);

    auto *notes = new QVBoxLayout;
    notes->setSpacing(4);
    notes->addStretch(1);
    for (const QString &line : {sizeNote, bytesNote}) {
        QLabel *note = entry::label(line, this);
        note->setFont(interfaceFont(12));
        note->setWordWrap(true);
        notes->addWidget(note);
    }
    notes->addSpacing(6);
    notes->addWidget(mAdd, 0, Qt::AlignRight);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(square, 0, Qt::AlignTop);
    row->addLayout(notes, 1);

    // A click is only forwarded as addClicked and opens no dialog here, so an owner can check
    // permissions before it calls choose.
    connect(mAdd, &KsButton::clicked, this, &PictureField::addClicked);
}

// A new placeholder shows at once only while no picture is held; otherwise it appears at the next
// clear.
void PictureField::setPlaceholder(const QPixmap &placeholder)
{
    mPlaceholder = placeholder;
    if (!hasPicture())
        display(mPlaceholder);
}

void PictureField::setPicture(const QByteArray &bytes, const QString &fileName)
{
    QPixmap picture;
    // Empty bytes, or bytes Qt cannot decode, act as clear: the held bytes and file name are
    // dropped and the placeholder shows.
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        clear();
        return;
    }
    mBytes = bytes;
    mFileName = fileName;
    display(picture);
}

void PictureField::clear()
{
    mBytes.clear();
    mFileName.clear();
    display(mPlaceholder);
}

QPixmap PictureField::shownPicture() const
{
    return mPicture->pixmap();
}

void PictureField::display(const QPixmap &picture)
{
    // A null pixmap, such as an unset placeholder, empties the label.
    if (picture.isNull()) {
        mPicture->clear();
        return;
    }
    // Shrunk to fit the square keeping its proportions; a small picture keeps its size.
    const QSize side(pictureSide, pictureSide);
    // For example, a 100×80 picture fits and shows at its own size, while a 220×110 one is scaled
    // to 110×55.
    const bool fits = picture.width() <= side.width() && picture.height() <= side.height();
    mPicture->setPixmap(fits ? picture : picture.scaled(side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool PictureField::choose(MessageBox *box)
{
    const QString path = mChooser(window());
    // A cancelled dialog returns false without any message.
    if (path.isEmpty())
        return false;
    const PictureFile file = PictureFile::read(path);
    // Too-large and not-a-picture files share the tooLarge warning, and an unreadable file reports
    // its read error instead. In every refused case the bytes already held stay untouched.
    switch (file.verdict) {
    case PictureFile::Verdict::Accepted:
        setPicture(file.bytes, file.fileName);
        return true;
    case PictureFile::Verdict::TooLarge:
    case PictureFile::Verdict::NotAPicture:
        box->warn(tooLarge, window());
        return false;
    case PictureFile::Verdict::Unreadable:
        box->reportFailure(file.error, window());
        return false;
    }
    // This is reached only when the verdict holds none of the four listed values.
    return false;
}

} // namespace sarvek::ui
