#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

namespace sarvek::ui {

class KsButton;
class MessageBox;

// A user's picture or the firm's logo in the entry panels: the picture on a white square with
// the note on its limits and the add-picture button beside it. It holds the bytes of the
// picture to store, which only a file that passes the picture rules replaces.
class PictureField : public QWidget
{
    Q_OBJECT

public:
    // Asks for a picture file; an empty answer means the user cancelled.
    using Chooser = QString (*)(QWidget *parent);

    PictureField(const QString &pictureName, QWidget *parent = nullptr);

    // What stands in the square while there is no picture.
    void setPlaceholder(const QPixmap &placeholder);
    void setChooser(Chooser chooser) { mChooser = chooser; }

    bool hasPicture() const { return !mBytes.isEmpty(); }
    const QByteArray &bytes() const { return mBytes; }
    const QString &fileName() const { return mFileName; }
    void setPicture(const QByteArray &bytes, const QString &fileName);
    void clear();

    KsButton *addButton() const { return mAdd; }
    // The picture now shown in the square.
    QPixmap shownPicture() const;

    // Shows the file dialog and takes the chosen file when it passes the picture rules;
    // otherwise `box` says why and the field keeps what it held. True when it took one.
    bool choose(MessageBox *box);

signals:
    void addClicked();

private:
    void display(const QPixmap &picture);

    QLabel *mPicture;
    KsButton *mAdd;
    QPixmap mPlaceholder;
    QByteArray mBytes;
    QString mFileName;
    Chooser mChooser;
};

} // namespace sarvek::ui
