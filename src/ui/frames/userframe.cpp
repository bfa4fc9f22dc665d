/*
 * Manages the users frame. The left list comes from UserRepository, with one grid row per
 * UserRecord in mUsers and each user's photo drawn into the picture column. The entry panel either
 * adds a new user or updates the user held in mEditing. loadForEditing copies the selected row
 * into the boxes and sets mEditing. save checks the entries, writes to the store, resets the panel
 * and reloads the list. A database replacement or a return to the front reloads the list, and the
 * reload keeps the selected user selected when that user still exists.
 */
#include "userframe.h"

#include "appstate.h"
#include "dberror.h"
#include "entrywidgets.h"
#include "framehost.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "uitexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

const QString title = QStringLiteral("افزودن کاربر جدید");
const QString editCaption = QStringLiteral("ویرایش");
const QString deleteCaption = QStringLiteral("پاک کردن");
const QString saveNewCaption = QStringLiteral("ذخیره کاربر جدید");
const QString updateCaption = QStringLiteral("بروزرسانی کاربر");
const QString idLabel = QStringLiteral("شناسه (لازم)");
const QString idHint = QStringLiteral("شناسه ...");
const QString emailLabel = QStringLiteral("ایمیل (لازم)");
const QString nameLabel = QStringLiteral("نام");
const QString familyLabel = QStringLiteral("نام خانوادگی");
const QString passwordLabel = QStringLiteral("رمز (لازم)");
const QString rePasswordLabel = QStringLiteral("تکرار رمز (لازم)");
const QString keepPasswordHint = QStringLiteral("برای حفظ رمز فعلی خالی بگذارید");
const QString roleLabel = QStringLiteral("نقش");
const QString pictureLabel = QStringLiteral("تصویر کاربر");
const QStringList roleItems{QStringLiteral("مدیر"), QStringLiteral("مشترک"), QStringLiteral("نویسنده")};
const QStringList roleNames{QStringLiteral("مدیر"), QStringLiteral("کاربر"), QStringLiteral("بیننده")};

const QString idMissing = QStringLiteral("نام کاربری درج نشده است. نام کاربری را درج خواهید کرد؟");
const QString idTaken = QStringLiteral("کاربری با همین نام وجود دارد. آیا مایل به تغییر نام کاربردی هستید؟");
const QString passwordsDiffer = QStringLiteral("رمز عبور و تکرار آن باید برابر باشد. آیا رمز عبور را اصلاح می کنید؟");
const QString deleteQuestion =
    QStringLiteral("با حذف کاربر کلیه دست یابی های کاربر از بین خواهد رفت. آیا مطمئن هستید؟");

constexpr int entryPanelWidth = 360;
constexpr int userRowHeight = 80;

// The entries follow the order of UserFrame::Column, giving eleven columns to match ColumnCount.
// The second value of each entry is the column width.
QVector<GridColumn> userColumns()
{
    return {
        {QString(), 90},
        {QStringLiteral("شناسه کاربر"), 150},
        {QStringLiteral("ایمیل کاربر"), 200},
        {QStringLiteral("نام"), 180},
        {QStringLiteral("نام خانوادگی"), 180},
        {QStringLiteral("رمز"), 0},
        {QStringLiteral("فرستادن رمز"), 0},
        {QStringLiteral("نقش کاربر"), 0},
        {QStringLiteral("نقش کاربر"), 100},
        {QStringLiteral("نام فایل تصویر"), 0},
        {QStringLiteral("کد کاربر"), 0},
    };
}

// The role item of a stored role; a role the program does not know gets the fewest rights.
int roleIndex(const QString &role)
{
    bool ok = false;
    const int index = role.trimmed().toInt(&ok);
    return ok && index >= 0 && index < roleItems.size() ? index : int(Role::Viewer);
}

// Fills only the text columns. ColPhoto, ColPassword and ColSendPassword stay empty strings, so no
// password ever reaches the grid. loadUsers adds the photo as a picture afterwards.
QStringList rowOf(const UserRecord &u)
{
    QStringList cells(UserFrame::ColumnCount);
    cells[UserFrame::ColId] = u.id;
    cells[UserFrame::ColEmail] = u.email;
    cells[UserFrame::ColName] = u.name;
    cells[UserFrame::ColFamily] = u.family;
    cells[UserFrame::ColRoleCode] = u.role;
    cells[UserFrame::ColRoleName] = UserFrame::roleName(u.role);
    cells[UserFrame::ColPhotoFileName] = u.photoFileName;
    cells[UserFrame::ColNumber] = QString::number(u.number);
    return cells;
}

} // namespace

// makeEntryPanel must run before setEditing, because setEditing sets mSave's caption and the
// password placeholders. setEditing must run before the first use so that AppState's editMode and
// the button caption start in the "new user" state.
UserFrame::UserFrame(QWidget *parent)
    : Frame(parent)
{
    QVBoxLayout *body = setUpFrame(Icon::Users, title);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(8);
    columns->addWidget(makeEntryPanel()); // the right side in right-to-left
    columns->addWidget(makeListPanel(), 1);
    body->addLayout(columns, 1);
    setEditing(std::nullopt);
    loadUsers();
    // After a restore the list shows the restored users; an edit of a replaced user ends.
    connect(&AppState::instance(), &AppState::databaseReplaced, this, [this] {
        // A user loaded before a restore may no longer exist. Clearing the panel stops a later
        // save from updating that stale key.
        if (mEditing)
            resetPanel();
        loadUsers();
    });
}

QWidget *UserFrame::makeEntryPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlUser"));
    auto *form = new QGridLayout(panel);
    form->setContentsMargins(8, 8, 8, 10);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    form->setColumnStretch(1, 1);

    // Each call appends one row after the existing ones, using rowCount, so the rows appear in the
    // order of the calls below.
    auto addRow = [&](QLabel *label, QWidget *field) {
        const int row = form->rowCount();
        form->addWidget(label, row, 0);
        form->addWidget(field, row, 1);
    };
    mIdLabel = entry::label(idLabel, panel, QStringLiteral("lblUSER_ID"));
    mId = entry::edit(QStringLiteral("edtUSER_ID"), QStringLiteral("USER_ID"), idHint, panel);
    addRow(mIdLabel, mId);
    mEmail = entry::edit(QStringLiteral("edtUSER_Email"), QStringLiteral("USER_Email"), {}, panel);
    mEmail->setLayoutDirection(Qt::LeftToRight);
    addRow(entry::label(emailLabel, panel), mEmail);
    mName = entry::edit(QStringLiteral("edtUSER_Name"), QStringLiteral("USER_Name"), {}, panel);
    addRow(entry::label(nameLabel, panel), mName);
    mFamily = entry::edit(QStringLiteral("edtUSER_Family"), QStringLiteral("USER_Family"), {}, panel);
    addRow(entry::label(familyLabel, panel), mFamily);
    mPasswordLabel = entry::label(passwordLabel, panel, QStringLiteral("lblUSER_Password"));
    mPassword = entry::edit(QStringLiteral("edtUSER_Password"), QStringLiteral("USER_Password"), {}, panel);
    addRow(mPasswordLabel, mPassword);
    mRePasswordLabel = entry::label(rePasswordLabel, panel, QStringLiteral("lblUSER_RePassword"));
    mRePassword = entry::edit(QStringLiteral("edtUSER_RePassword"), QStringLiteral("USER_Password"), {}, panel);
    addRow(mRePasswordLabel, mRePassword);
    for (QLineEdit *box : {mPassword, mRePassword}) {
        box->setLayoutDirection(Qt::LeftToRight);
        box->setEchoMode(QLineEdit::Password);
    }

    mRole = new QComboBox(panel);
    mRole->setObjectName(QStringLiteral("cmbUSER_Roll"));
    mRole->addItems(roleItems);
    mRole->setFixedHeight(28);
    addRow(entry::label(roleLabel, panel), mRole);

    mPicture = new PictureField(QStringLiteral("imgUSER_Photo"), panel);
    mPicture->setPlaceholder(defaultAvatar(110));
    // The picture label and the picture each take their own row and span both columns, because the
    // picture is wider than the field column.
    form->addWidget(entry::label(pictureLabel, panel), form->rowCount(), 0, 1, 2);
    form->addWidget(mPicture, form->rowCount(), 0, 1, 2);

    mSave = entry::button(QStringLiteral("btnSave"), saveNewCaption, Icon::Save, colors::add, panel);
    form->addWidget(mSave, form->rowCount(), 0, 1, 2);
    // The stretch goes in the empty row after the button, which keeps every entry packed at the
    // top.
    form->setRowStretch(form->rowCount(), 1);

    connect(mSave, &KsButton::clicked, this, &UserFrame::save);
    connect(mPicture, &PictureField::addClicked, this, &UserFrame::choosePicture);

    // The form sits in a scroll area of fixed width. Horizontal scrolling is turned off, so a
    // short window scrolls the form vertically instead of squeezing it.
    mEntryScroll = new QScrollArea(this);
    mEntryScroll->setObjectName(QStringLiteral("scrlbxUser"));
    mEntryScroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the boxes inside
    mEntryScroll->setFixedWidth(entryPanelWidth);
    mEntryScroll->setFrameShape(QFrame::NoFrame);
    mEntryScroll->setWidgetResizable(true);
    mEntryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mEntryScroll->setWidget(panel);
    return mEntryScroll;
}

QWidget *UserFrame::makeListPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(6);
    mEdit = entry::button(QStringLiteral("btnEdit"), editCaption, Icon::Edit, colors::edit, panel);
    mDelete = entry::button(QStringLiteral("btnDelete"), deleteCaption, Icon::Delete, colors::remove, panel);
    toolbar->addWidget(mEdit);
    toolbar->addWidget(mDelete);
    toolbar->addStretch(1);
    layout->addLayout(toolbar);

    mGrid = new Grid(panel);
    mGrid->setObjectName(QStringLiteral("sgUsers"));
    mGrid->setColumns(userColumns());
    mGrid->view()->verticalHeader()->setDefaultSectionSize(userRowHeight);
    layout->addWidget(mGrid, 1);

    connect(mEdit, &KsButton::clicked, this, &UserFrame::loadForEditing);
    connect(mDelete, &KsButton::clicked, this, &UserFrame::deleteUser);
    return panel;
}

// The constructor has already loaded the list, so the first show only moves focus to the
// identifier box.
void UserFrame::frameShown()
{
    // Coming back to the front, the list shows what is stored now (a restore may have
    // replaced it meanwhile).
    if (mShownBefore)
        loadUsers();
    mShownBefore = true;
    mId->setFocus();
}

// Draws a grey disc with a person icon centred on it. The icon takes three fifths of the side. For
// example, side 110 gives a 66-pixel figure set 22 pixels in from each edge, and side 80 gives 48
// pixels set 16 in.
QPixmap UserFrame::defaultAvatar(int side)
{
    QPixmap avatar(side, side);
    avatar.fill(Qt::transparent);
    QPainter p(&avatar);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE4, 0xE4, 0xE4));
    p.drawEllipse(avatar.rect().adjusted(1, 1, -1, -1));
    const int figure = side * 3 / 5;
    const QRect area((side - figure) / 2, (side - figure) / 2, figure, figure);
    p.drawPixmap(area, iconPixmap(Icon::Person, QColor(0xA8, 0xA8, 0xA8), figure));
    return avatar;
}

// Parses the trimmed stored code as an index into roleNames. For example, "1" or " 1 " gives the
// second name. A stored code such as "3" or "x" is returned unchanged.
QString UserFrame::roleName(const QString &role)
{
    bool ok = false;
    const int index = role.trimmed().toInt(&ok);
    // A role the program does not know is shown as stored.
    return ok && index >= 0 && index < roleNames.size() ? roleNames.at(index) : role;
}

// Remembers the selected user by key, not by row, because a reload can shift rows. For example, if
// key 17 was on row 2 and now sits on row 1, row 1 is selected again. If key 17 is gone, or
// nothing was selected (key 0), row 0 is selected.
void UserFrame::loadUsers()
{
    const qint64 currentKey = mGrid->currentRow() >= 0 && mGrid->currentRow() < mUsers.size()
                                  ? mUsers.at(mGrid->currentRow()).key
                                  : 0;
    try {
        mUsers = UserRepository(AppState::instance().database).list();
    } catch (const DbError &e) {
        // On a failed read, the list and grid are emptied together so that grid rows and mUsers
        // never disagree.
        mUsers.clear();
        mGrid->model()->clear();
        msgBox()->reportFailure(e, window());
        return;
    }
    QVector<QStringList> rows;
    rows.reserve(mUsers.size());
    for (const UserRecord &u : mUsers)
        rows << rowOf(u);
    GridModel *model = mGrid->model();
    model->setRows(std::move(rows));
    const QPixmap avatar = defaultAvatar(userRowHeight);
    int current = 0;
    for (int row = 0; row < mUsers.size(); ++row) {
        QPixmap photo;
        // A user with no photo bytes, or with bytes QPixmap cannot decode, gets the default avatar
        // at row height.
        if (mUsers.at(row).photo.isEmpty() || !photo.loadFromData(mUsers.at(row).photo))
            photo = avatar;
        model->setPicture(row, ColPhoto, photo);
        if (mUsers.at(row).key == currentKey)
            current = row;
    }
    mGrid->setCurrentRow(current);
}

// Returns true when the user answers yes.
bool UserFrame::askWarning(const QString &text)
{
    msgBox()->setCaption(texts::warning);
    msgBox()->setMessageMode(MessageMode::Warning);
    msgBox()->setMessageText(text);
    msgBox()->setOkText(texts::yes);
    msgBox()->setAbortText(texts::no);
    return msgBox()->execute(window());
}

// The checks run in order: missing identifier, identifier already taken, then passwords. The first
// failure stops the save. Each failure recolours a label, and a yes answer clears the box and
// moves focus there.
bool UserFrame::checkEntries()
{
    // The identifier is tested as typed: blanks are an identifier too.
    if (mId->text().isEmpty()) {
        if (askWarning(idMissing)) {
            entry::setLabelColor(mIdLabel, entry::failedColor);
            mId->clear();
            mId->setFocus();
        }
        return false;
    }
    // Only a new user is checked against stored identifiers. An edited user keeps its own
    // identifier without being flagged as taken. This is a database read, so it can throw DbError,
    // which save catches.
    if (!isEditing() && UserRepository(AppState::instance().database).idTaken(mId->text())) {
        if (askWarning(idTaken)) {
            mId->clear();
            mId->setFocus();
        }
        entry::setLabelColor(mIdLabel, entry::failedColor);
        return false;
    }
    // A loaded user keeps the stored password while both boxes stay empty.
    const bool keepPassword = isEditing() && mPassword->text().isEmpty() && mRePassword->text().isEmpty();
    // When the password is not kept, it must be non-empty and equal to the repeat. For example,
    // while editing, "a" with an empty repeat fails, but two empty boxes pass and keep the stored
    // password.
    if (!keepPassword && (mPassword->text().isEmpty() || mPassword->text() != mRePassword->text())) {
        if (askWarning(passwordsDiffer)) {
            entry::setLabelColor(mPasswordLabel, entry::failedColor);
            entry::setLabelColor(mRePasswordLabel, entry::failedColor);
            mPassword->clear();
            mRePassword->clear();
            mPassword->setFocus();
        }
        return false;
    }
    return true;
}

// The password is not part of the record; save passes mPassword's text separately.
UserRecord UserFrame::enteredUser() const
{
    UserRecord u;
    u.id = mId->text();
    u.email = mEmail->text();
    u.name = mName->text();
    u.family = mFamily->text();
    // Stores the combo index as text, which is the form roleIndex and roleName parse back.
    u.role = QString::number(mRole->currentIndex());
    u.photo = mPicture->bytes();
    u.photoFileName = mPicture->fileName();
    return u;
}

void UserFrame::save()
{
    // checkEntries sits inside the try because its identifier lookup can throw DbError like the
    // writes do.
    if (!passGate(Gate::ManagersAndMembers, msgBox(), window()))
        return;
    try {
        if (!checkEntries())
            return;
        UserRepository users(AppState::instance().database);
        // The update passes the key and identifier as they were loaded, together with the entered
        // record. The entered identifier may therefore differ from the loaded one.
        if (mEditing)
            users.update(mEditing->key, mEditing->id, enteredUser(), mPassword->text());
        else
            users.add(enteredUser(), mPassword->text());
    } catch (const DbError &e) {
        msgBox()->reportFailure(e, window());
        return;
    }
    // The panel is reset only after a successful write. After a failure the entries stay so the
    // user can retry.
    resetPanel();
    // The save reset these three labels, which checkEntries may have marked as failed, to the
    // saved colour.
    for (QLabel *label : {mIdLabel, mPasswordLabel, mRePasswordLabel})
        entry::setLabelColor(label, entry::savedColor);
    loadUsers();
}

void UserFrame::loadForEditing()
{
    if (!passGate(Gate::ManagersAndMembers, msgBox(), window()))
        return;
    // Without a valid selected row, nothing is loaded and the panel keeps its current state.
    const int row = mGrid->currentRow();
    if (row < 0 || row >= mUsers.size())
        return;
    const UserRecord &u = mUsers.at(row);
    mId->setText(u.id);
    mEmail->setText(u.email);
    mName->setText(u.name);
    mFamily->setText(u.family);
    // Both password boxes start empty, so saving without typing keeps the stored password.
    mPassword->clear();
    mRePassword->clear();
    mRole->setCurrentIndex(roleIndex(u.role));
    mPicture->setPicture(u.photo, u.photoFileName);
    setEditing(u);
}

void UserFrame::deleteUser()
{
    if (!passGate(Gate::ManagersAndMembers, msgBox(), window()))
        return;
    const int row = mGrid->currentRow();
    if (row < 0 || row >= mUsers.size())
        return;
    // Copied rather than referenced, so the key and identifier used below do not depend on mUsers
    // staying unchanged across the dialog.
    const UserRecord u = mUsers.at(row);
    if (!askWarning(deleteQuestion))
        return;
    try {
        UserRepository(AppState::instance().database).remove(u.key, u.id);
    } catch (const DbError &e) {
        msgBox()->reportFailure(e, window());
        return;
    }
    // If the deleted user is the one loaded for editing, the panel is cleared so a later save
    // cannot target the removed key.
    if (mEditing && mEditing->key == u.key)
        resetPanel();
    loadUsers();
}

void UserFrame::choosePicture()
{
    if (passGate(Gate::ManagersAndMembers, msgBox(), window()))
        mPicture->choose(msgBox());
}

void UserFrame::resetPanel()
{
    for (QLineEdit *box : {mId, mEmail, mName, mFamily, mPassword, mRePassword})
        box->clear();
    // Index 0 is the first role item, the default for a new user.
    mRole->setCurrentIndex(0);
    mPicture->clear();
    setEditing(std::nullopt);
    mId->setFocus();
}

void UserFrame::setEditing(std::optional<UserRecord> user)
{
    mEditing = std::move(user);
    // Publishes the edit state to AppState as 1 while a user is loaded and 0 otherwise.
    AppState::instance().editMode = mEditing ? 1 : 0;
    mSave->setCaption(mEditing ? updateCaption : saveNewCaption);
    // The two captions differ in length, so the minimum width is recomputed from the current
    // caption plus a 16-pixel margin.
    mSave->setMinimumWidth(mSave->sizeHint().width() + 16);
    // The hint tells the user that empty password boxes keep the current password, and it is shown
    // only while editing.
    for (QLineEdit *box : {mPassword, mRePassword})
        box->setPlaceholderText(mEditing ? keepPasswordHint : QString());
}

} // namespace sarvek::ui
