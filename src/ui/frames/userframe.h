#pragma once

#include "frame.h"
#include "picturefield.h"
#include "userrepository.h"

#include <QVector>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace sarvek::ui {

class Grid;
class KsButton;

// The users frame: everyone who may sign in, listed with their pictures, and the entry panel
// that adds a user or updates the one loaded for editing. Passwords are never shown: a loaded
// user's password boxes stay empty, and leaving them empty keeps the stored password. Save,
// edit, delete and the picture button admit managers and members only.
class UserFrame : public Frame
{
    Q_OBJECT

public:
    // The list's columns.
    enum Column {
        ColPhoto, ColId, ColEmail, ColName, ColFamily, ColPassword, ColSendPassword, ColRoleCode, ColRoleName,
        ColPhotoFileName, ColNumber, ColumnCount
    };

    explicit UserFrame(QWidget *parent = nullptr);

    void frameShown() override;

    Grid *userGrid() const { return mGrid; }
    PictureField *pictureField() const { return mPicture; }
    bool isEditing() const { return mEditing.has_value(); }

    void loadUsers();
    void save();
    void loadForEditing();
    void deleteUser();
    void choosePicture();

    // The picture a user without one is shown with.
    static QPixmap defaultAvatar(int side);
    // The list's name of a stored role.
    static QString roleName(const QString &role);

private:
    QWidget *makeEntryPanel();
    QWidget *makeListPanel();
    bool checkEntries();
    UserRecord enteredUser() const;
    void resetPanel();
    void setEditing(std::optional<UserRecord> user);
    bool askWarning(const QString &text);

    QScrollArea *mEntryScroll = nullptr;
    QLabel *mIdLabel = nullptr;
    QLabel *mPasswordLabel = nullptr;
    QLabel *mRePasswordLabel = nullptr;
    QLineEdit *mId = nullptr;
    QLineEdit *mEmail = nullptr;
    QLineEdit *mName = nullptr;
    QLineEdit *mFamily = nullptr;
    QLineEdit *mPassword = nullptr;
    QLineEdit *mRePassword = nullptr;
    QComboBox *mRole = nullptr;
    PictureField *mPicture = nullptr;
    KsButton *mSave = nullptr;
    KsButton *mEdit = nullptr;
    KsButton *mDelete = nullptr;
    Grid *mGrid = nullptr;

    QVector<UserRecord> mUsers;         // the list's rows
    std::optional<UserRecord> mEditing; // the user loaded for editing, as it was loaded
    bool mShownBefore = false;
};

} // namespace sarvek::ui
