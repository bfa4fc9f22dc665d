/*
 * Edits the firm's details and logo and runs backup and restore from one frame. The fields table
 * ties each text box to a CompanySettings member through a pointer to member, so loadSettings and
 * enteredSettings copy every field by index in one loop. For that to hold, mFields must be filled
 * in table order. The settings read from the database are kept in mLoaded so that members the
 * frame does not show survive a save. Every change first passes mayChangeSettings, and a restore
 * afterwards reloads the settings and tells the rest of the application through AppState that the
 * database was replaced.
 */
#include "settingsframe.h"

#include "appstate.h"
#include "databasebackup.h"
#include "dberror.h"
#include "entrywidgets.h"
#include "filedialogs.h"
#include "framehost.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "uitexts.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

const QString title = QStringLiteral("تنظیمات");
const QString saveCaption = QStringLiteral("ذخیره تنظیمات");
const QString logoLabel = QStringLiteral("نشان شرکت");

const QString backupLabel = QStringLiteral("برای پشتیبان گیری مسیر ذخیره فایل پشتیبان را مشخص نمایید.");
const QString backupHint = QStringLiteral("مسیر ذخیره فایل پشتیبان ...");
const QString backupCaption = QStringLiteral("مسیر پشتیبان");
const QString restoreLabel = QStringLiteral("برای بازیابی اطلاعات مسیر ذخیره فایل پشتیبان را مشخص نمایید.");
const QString restoreHint = QStringLiteral("مسیر فایل پشتیبان ...");
const QString restoreCaption = QStringLiteral("مسیر بازیابی");
const QString folderCaption = QStringLiteral("مسیر ذخیره فایل ها");
const QString folderTitle = QStringLiteral("مسیری را که در آن فایل های شما ذخیره خواهد شد را انتخاب کنید:");
const QString thanks = QStringLiteral("ممنون");
const QString backupDone = QStringLiteral("پشتیانگیری به صورت کامل انجام شد.");
const QString backupFailed = QStringLiteral("متاسفانه پشتیانگیری انجام نشد. لطفاً دوباره سعی کنید.");
const QString restoreDone = QStringLiteral("بازیابی اطلاعات با موفقیت صورت گرفت.");
const QString restoreFailed = QStringLiteral("متاسفانه بازیابی اطلاعات صورت نگرفت. لطفاً دوباره سعی کنید.");
const QString missingFolder = QStringLiteral("پوشه %1 وجود ندارد.");
const QString backupDiskFull = QStringLiteral("دیسک مقصد پر است و جایی برای فایل پشتیبان ندارد.");
const QString restoreDiskFull =
    QStringLiteral("دیسک پر است و جایی برای بازیابی اطلاعات ندارد. اطلاعات برنامه هیچ تغییری نکرد.");
const QString backingUp = QStringLiteral("در حال پشتیبان گیری ...");
const QString restoring = QStringLiteral("در حال بازیابی اطلاعات ...");

// One particular of the firm: its box, column, label, hint and place in CompanySettings.
struct Field
{
    const char *box;
    const char *column;
    QString label;
    QString hint;
    // The CompanySettings member that the box is filled from and written back to.
    QString CompanySettings::*member;
};

// Order matters here. The first identityFields entries go to the identity column and the rest to
// the contacts column, and mFields follows the same order, so index f names the same field
// everywhere.
const Field fields[] = {
    {"edtCOMP_Name", "COMP_Name", QStringLiteral("عنوان شرکت"), QStringLiteral("عنوان شرکت ..."), &CompanySettings::name},
    {"edtCOMP_EcoNo", "COMP_EcoNo", QStringLiteral("کد اقتصادی"), QStringLiteral("کد اقتصادی ..."),
     &CompanySettings::ecoNo},
    {"edtCOMP_MeliCode", "COMP_MeliCode", QStringLiteral("شمار ثبت / شناسه ملی"),
     QStringLiteral("شمار ثبت / شناسه ملی ..."), &CompanySettings::meliCode},
    {"edtCOMP_State", "COMP_State", QStringLiteral("استان"), QStringLiteral("استان ..."), &CompanySettings::state},
    {"edtCOMP_City", "COMP_City", QStringLiteral("شهر"), QStringLiteral("شهر ..."), &CompanySettings::city},
    {"edtCOMP_Post", "COMP_Post", QStringLiteral("کدپستی"), QStringLiteral("کدپستی ..."), &CompanySettings::post},
    {"edtCOMP_Address", "COMP_Address", QStringLiteral("آدرس شرکت"), QStringLiteral("آدرس شرکت ..."),
     &CompanySettings::address},
    {"edtCOMP_TEL", "COMP_TEL", QStringLiteral("تلفن تماس"), QStringLiteral("تلفن تماس ..."), &CompanySettings::tel},
    {"edtCOMP_FAX", "COMP_FAX", QStringLiteral("فکس"), QStringLiteral("شماره فکس ..."), &CompanySettings::fax},
    {"edtCOMP_EMAIL", "COMP_EMAIL", QStringLiteral("آدرس ایمیل"), QStringLiteral("آدرس ایمیل ..."),
     &CompanySettings::email},
    {"edtCOMP_URL", "COMP_URL", QStringLiteral("آدرس سایت"), QStringLiteral("آدرس سایت ..."), &CompanySettings::url},
    {"edtCOMP_Description", "COMP_Description", QStringLiteral("توضیحات (برای چاپ زیر فاکتورها)"),
     QStringLiteral("توضیحات ..."), &CompanySettings::description},
};
constexpr int identityFields = 7; // the first seven stand in the identity column
constexpr int fieldCount = int(std::size(fields));

// Boxes whose text runs left to right whatever the interface does.
bool leftToRight(int field)
{
    // Boxes are matched by column name, so reordering the table does not change which ones run
    // left to right.
    const QLatin1StringView column(fields[field].column);
    return column == QLatin1StringView("COMP_EMAIL") || column == QLatin1StringView("COMP_URL");
}

// Returns the first selected path, or an empty string when the dialog is not accepted; an accepted
// dialog with no selection also gives empty through value(0).
QString askForFolder(QWidget *parent)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(FileDialogKind::Folder, parent, folderCaption);
    dialog->setLabelText(QFileDialog::LookIn, folderTitle);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}

// Shows how far a backup or restore has come; one that ends quickly ends before it appears.
class ProgressWindow
{
public:
    // The range is 0..Steps. Because of the 400 ms minimum duration, the dialog appears only if
    // the work is still running by then. With the cancel button removed, the dialog cannot stop
    // the work.
    ProgressWindow(const QString &text, QWidget *parent)
        : mDialog(text, QString(), 0, Steps, parent)
    {
        mDialog.setWindowTitle(applicationTitle());
        mDialog.setCancelButton(nullptr);
        mDialog.setWindowModality(Qt::WindowModal);
        mDialog.setMinimumDuration(400);
        mDialog.setMinimumWidth(360);
        mDialog.setValue(0);
    }
    // reset closes the dialog when the window leaves scope, whether the work finished or threw.
    ~ProgressWindow() { mDialog.reset(); }

    DatabaseBackup::Progress callback()
    {
        return [this](qint64 done, qint64 total) {
            // Progress is scaled to 1000 steps, so 3 MB done of 12 MB gives 250. A total of 0 or
            // less shows completion.
            mDialog.setValue(total > 0 ? int(done * Steps / total) : Steps);
        };
    }

private:
    static constexpr int Steps = 1000;
    QProgressDialog mDialog;
};

} // namespace

SettingsFrame::SettingsFrame(QWidget *parent)
    : Frame(parent)
    , mChooseFolder(askForFolder)
{
    // The columns are built before loadSettings, which writes into the boxes that addField
    // creates.
    QVBoxLayout *body = setUpFrame(Icon::Settings, title);
    body->addWidget(makeToolbar());
    auto *columns = new QHBoxLayout;
    columns->setSpacing(8);
    columns->addWidget(makeIdentityColumn()); // the right side in right-to-left
    columns->addWidget(makeContactsColumn());
    columns->addWidget(makeBackupColumn(), 1);
    body->addLayout(columns, 1);
    loadSettings();
}

QWidget *SettingsFrame::makeToolbar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlToolbar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 2);
    mSave = entry::button(QStringLiteral("btnSave"), saveCaption, Icon::Save, colors::add, bar);
    row->addWidget(mSave);
    row->addStretch(1);
    connect(mSave, &KsButton::clicked, this, &SettingsFrame::save);
    return bar;
}

// Each column is a scroll area around a content widget that owns the layout. A width of 0 or less
// leaves the width free, which lets the backup column take the remaining space.
SettingsFrame::Column SettingsFrame::makeColumn(const QString &name, int width)
{
    Column column;
    column.content = new QWidget;
    column.layout = new QVBoxLayout(column.content);
    column.layout->setContentsMargins(10, 6, 10, 6);
    column.layout->setSpacing(2);
    column.box = new QScrollArea(this);
    column.box->setObjectName(name);
    column.box->setFocusPolicy(Qt::NoFocus); // Tab goes to the boxes inside
    // A fixed width keeps the identity and contacts columns from stretching.
    if (width > 0)
        column.box->setFixedWidth(width);
    column.box->setWidgetResizable(true);
    column.box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selector names the object, so the border does not spread to the widgets inside.
    column.box->setStyleSheet(QStringLiteral("QScrollArea#%1 { border: 1px solid %2; }").arg(name, css(colors::gridLine)));
    column.box->setWidget(column.content);
    return column;
}

// The label goes above its box, and the box is returned so the caller can keep it in table order.
QLineEdit *SettingsFrame::addField(const Column &column, int field)
{
    const Field &f = fields[field];
    QLineEdit *box = entry::edit(QLatin1StringView(f.box), QLatin1StringView(f.column), f.hint, column.content);
    if (leftToRight(field))
        box->setLayoutDirection(Qt::LeftToRight);
    column.layout->addWidget(entry::label(f.label, column.content));
    column.layout->addWidget(box);
    column.layout->addSpacing(3);
    return box;
}

QWidget *SettingsFrame::makeIdentityColumn()
{
    // The identity column takes table entries 0 to identityFields − 1 and pushes them onto mFields
    // in order.
    const Column column = makeColumn(QStringLiteral("scrlbxIdentity"), 300);
    for (int f = 0; f < identityFields; ++f)
        mFields << addField(column, f);
    column.layout->addStretch(1);
    return column.box;
}

QWidget *SettingsFrame::makeContactsColumn()
{
    // This column is built after the identity column, so its fields continue mFields from index
    // identityFields onward.
    const Column column = makeColumn(QStringLiteral("scrlbxContacts"), 360);
    for (int f = identityFields; f < fieldCount; ++f)
        mFields << addField(column, f);
    mLogo = new PictureField(QStringLiteral("imgCOMP_Logo"), column.content);
    column.layout->addWidget(entry::label(logoLabel, column.content));
    column.layout->addWidget(mLogo);
    column.layout->addStretch(1);
    // The logo's add button goes through chooseLogo, so the permission check runs before any
    // dialog opens.
    connect(mLogo, &PictureField::addClicked, this, &SettingsFrame::chooseLogo);
    return column.box;
}

// The caller creates the button; this method only places it beside a read-only box that pickFolder
// alone fills.
QLineEdit *SettingsFrame::addFolderRow(const Column &column, const QString &label, const QString &boxName,
                                       const QString &hint, KsButton *button)
{
    QLabel *text = entry::label(label, column.content);
    text->setWordWrap(true);
    column.layout->addWidget(text);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QLineEdit *box = entry::edit(boxName, QString(), hint, column.content);
    // The box only shows the folder picked with the button, left to right as paths read.
    box->setReadOnly(true);
    box->setLayoutDirection(Qt::LeftToRight);
    box->setAlignment(Qt::AlignRight);
    row->addWidget(box, 1);
    row->addWidget(button); // at the box's left
    column.layout->addLayout(row);
    column.layout->addSpacing(18);
    return box;
}

QWidget *SettingsFrame::makeBackupColumn()
{
    const Column column = makeColumn(QStringLiteral("scrlbxBackup"), 0);
    mBackup = entry::button(QStringLiteral("btnBackup"), backupCaption, Icon::Backup, colors::edit, column.content);
    mRestore = entry::button(QStringLiteral("AdvSmoothToggleButton1"), restoreCaption, Icon::Restore, colors::edit,
                             column.content);
    // Both buttons take the wider of their two minimum widths, so the boxes beside them line up.
    const int buttonWidth = qMax(mBackup->minimumWidth(), mRestore->minimumWidth());
    mBackup->setFixedWidth(buttonWidth);
    mRestore->setFixedWidth(buttonWidth);
    mBackupDir = addFolderRow(column, backupLabel, QStringLiteral("edtBackupDir"), backupHint, mBackup);
    mRestoreDir = addFolderRow(column, restoreLabel, QStringLiteral("edtRestoreDir"), restoreHint, mRestore);
    column.layout->addStretch(1);
    connect(mBackup, &KsButton::clicked, this, &SettingsFrame::backup);
    connect(mRestore, &KsButton::clicked, this, &SettingsFrame::restore);
    return column.box;
}

void SettingsFrame::loadSettings()
{
    try {
        // A failed read leaves mLoaded empty. The boxes then show a default CompanySettings, and a
        // later save starts from it.
        mLoaded = SettingsRepository(AppState::instance().database).load();
    } catch (const DbError &e) {
        mLoaded.reset();
        msgBox()->reportFailure(e, window());
    }
    const CompanySettings shown = mLoaded.value_or(CompanySettings{});
    for (int f = 0; f < fieldCount; ++f)
        mFields[f]->setText(shown.*fields[f].member);
    // Empty or undecodable logo bytes make the field show its placeholder instead.
    mLogo->setPicture(shown.logo, shown.logoFileName);
}

CompanySettings SettingsFrame::enteredSettings() const
{
    // What the frame does not show is kept as it was read.
    CompanySettings s = mLoaded.value_or(CompanySettings{});
    for (int f = 0; f < fieldCount; ++f)
        s.*fields[f].member = mFields[f]->text();
    s.logo = mLogo->bytes();
    s.logoFileName = mLogo->fileName();
    return s;
}

bool SettingsFrame::mayChangeSettings()
{
    // A viewer hears what every refused change says; a member that the menu keeps out hears
    // the menu's own words.
    return passGate(Gate::ManagersAndMembers, msgBox(), window()) && passGate(Gate::ManagersOnly, msgBox(), window());
}

void SettingsFrame::save()
{
    // A refused permission still closes the frame, just as a successful save does; only a database
    // failure keeps it open.
    if (mayChangeSettings()) {
        try {
            SettingsRepository(AppState::instance().database).save(enteredSettings());
        } catch (const DbError &e) {
            // The stored details are untouched; the typed ones stay for another try.
            msgBox()->reportFailure(e, window());
            return;
        }
    }
    releaseFrame();
}

void SettingsFrame::chooseLogo()
{
    // A refused or cancelled choice leaves the logo as it was, and a new logo is stored only by
    // save.
    if (mayChangeSettings())
        mLogo->choose(msgBox());
}

QString SettingsFrame::pickFolder(QLineEdit *box, const QString &failedText)
{
    const QString folder = mChooseFolder(window());
    // Cancelling returns empty without touching the box.
    if (folder.isEmpty())
        return {};
    // The box shows the chosen path, cleaned and ending in one separator, even when it is not a
    // folder. For example, "C:/data//x" becomes "C:\data\x\" on Windows.
    box->setText(QDir::toNativeSeparators(QDir::cleanPath(folder) + u'/'));
    // The cursor moves to the end so the tail of a long path stays in view.
    box->setCursorPosition(box->text().size());
    if (QFileInfo(folder).isDir())
        return folder;
    // The warning puts the operation's failure text and the missing-folder text on separate lines.
    msgBox()->warn(failedText + u'\n' + missingFolder.arg(texts::isolated(box->text())), window());
    return {};
}

void SettingsFrame::reportFailure(const QString &failedText, const QString &diskFullText, const DbError &e)
{
    // Busy and open-elsewhere errors get the message box's own report; other errors get the
    // operation's failure text.
    if (e.kind() == DbError::Busy || e.kind() == DbError::OpenElsewhere) {
        msgBox()->reportFailure(e, window());
        return;
    }
    const QString text =
        failedText + u'\n' + (e.kind() == DbError::DiskFull ? diskFullText : texts::engineReason(e.message()));
    // For a full disk, the log also keeps the engine's message, which the text shown to the user
    // leaves out.
    msgBox()->logFailure(e.kind() == DbError::DiskFull ? text + u'\n' + e.message() : text);
    msgBox()->warn(text, window());
}

void SettingsFrame::reportSuccess(const QString &text)
{
    // Every property of the shared message box is set, since earlier calls may have left other
    // texts or another mode on it.
    msgBox()->setAbortText({});
    msgBox()->setCaption(texts::message);
    msgBox()->setMessageMode(MessageMode::Confirm);
    msgBox()->setMessageText(text);
    msgBox()->setOkText(thanks);
    msgBox()->execute(window());
}

void SettingsFrame::backup()
{
    if (!mayChangeSettings())
        return;
    const QString folder = pickFolder(mBackupDir, backupFailed);
    if (folder.isEmpty())
        return;
    try {
        // The progress window lives only inside the try, so it closes before any failure or
        // success message appears.
        ProgressWindow progress(backingUp, window());
        DatabaseBackup::backup(AppState::instance().database, folder, progress.callback());
    } catch (const DbError &e) {
        reportFailure(backupFailed, backupDiskFull, e);
        return;
    }
    reportSuccess(backupDone);
}

void SettingsFrame::restore()
{
    if (!mayChangeSettings())
        return;
    const QString folder = pickFolder(mRestoreDir, restoreFailed);
    if (folder.isEmpty())
        return;
    AppState &state = AppState::instance();
    try {
        ProgressWindow progress(restoring, window());
        // A failed restore returns before anything below runs, so no frame is told to reload.
        DatabaseBackup::restore(state.database, folder, progress.callback());
    } catch (const DbError &e) {
        reportFailure(restoreFailed, restoreDiskFull, e);
        return;
    }
    // Every frame reads the restored file from now on; those that stay open reload.
    loadSettings();
    // Both flags and both documentsChanged signals are set so that lists of either kind refresh.
    // databaseReplaced then lets open frames, such as the search results and the selection list,
    // read again.
    state.invoicesChanged = true;
    state.preInvoicesChanged = true;
    emit state.documentsChanged(InvoiceModeCode);
    emit state.documentsChanged(PreInvoiceModeCode);
    emit state.databaseReplaced();
    reportSuccess(restoreDone);
}

} // namespace sarvek::ui
