#pragma once

#include "dberror.h"
#include "frame.h"
#include "picturefield.h"
#include "settingsrepository.h"

#include <QVector>

#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace sarvek::ui {

class KsButton;

// The settings frame: the firm's particulars and logo that every invoice prints, saved as the
// one Settings row (the frame closes after a save), and the backup and restore of the whole
// database file. Saving, the logo button, backup and restore admit managers only, as the menu
// does.
class SettingsFrame : public Frame
{
    Q_OBJECT

public:
    // Asks for a folder; an empty answer means the user cancelled.
    using FolderChooser = QString (*)(QWidget *parent);

    explicit SettingsFrame(QWidget *parent = nullptr);

    void setFolderChooser(FolderChooser chooser) { mChooseFolder = chooser; }
    PictureField *logoField() const { return mLogo; }

    void loadSettings();
    void save();
    void chooseLogo();
    void backup();
    void restore();

private:
    // One of the three scroll boxes under the toolbar, filled from top to bottom.
    struct Column
    {
        QScrollArea *box;
        QWidget *content;
        QVBoxLayout *layout;
    };

    QWidget *makeToolbar();
    Column makeColumn(const QString &name, int width);
    QWidget *makeIdentityColumn();
    QWidget *makeContactsColumn();
    QWidget *makeBackupColumn();
    QLineEdit *addField(const Column &column, int field);
    QLineEdit *addFolderRow(const Column &column, const QString &label, const QString &boxName, const QString &hint,
                            KsButton *button);
    // The folder the user picked, shown in `box`; empty when cancelled, or when it does not
    // exist, which the user is told after `failedText`.
    QString pickFolder(QLineEdit *box, const QString &failedText);
    // A backup or restore that failed: `failedText`, then why (a full disk in our words).
    void reportFailure(const QString &failedText, const QString &diskFullText, const DbError &e);
    CompanySettings enteredSettings() const;
    void reportSuccess(const QString &text);
    // The role gate of every button here: managers only.
    bool mayChangeSettings();

    QVector<QLineEdit *> mFields; // in the order of the field table
    PictureField *mLogo = nullptr;
    KsButton *mSave = nullptr;
    QLineEdit *mBackupDir = nullptr;
    QLineEdit *mRestoreDir = nullptr;
    KsButton *mBackup = nullptr;
    KsButton *mRestore = nullptr;
    std::optional<CompanySettings> mLoaded;
    FolderChooser mChooseFolder;
};

} // namespace sarvek::ui
