#pragma once

#include "database.h"
#include "workingfolders.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace sarvek {

// Document kind codes as stored in ILST_Mode and Inv_ILST_Mode. Each kind is numbered on
// its own from 1; a document is identified by the pair (number, kind).
inline const QString InvoiceModeCode = QStringLiteral("1");
inline const QString PreInvoiceModeCode = QStringLiteral("0");
// Never written; the registers admit it beside their own kind.
inline const QString ExtraModeCode = QStringLiteral("2");

inline const QString DatabaseBaseName = QStringLiteral("SarvekTaxInvoice");
inline const QString SiteName = QStringLiteral("SARVEKSOFT.IR");
inline const QString SiteUrl = QStringLiteral("https://www.sarveksoft.ir");
inline const QString AdsPageDefaultUrl = QStringLiteral("http://www.sarveksoft.ir/sarvekads/sarvekads.html");

// The application title shown by the windows.
QString applicationTitle();

enum class Role { Manager = 0, Member = 1, Viewer = 2 };

// Which roles an operation admits.
enum class Gate {
    ManagersAndMembers, // roles 0 and 1
    ManagersOnly,       // role 0
};

bool roleAllows(Gate gate, int role);

// How the next editor opens.
enum EditorMode { EditorNew = 0, EditorEdit = 1, EditorView = 3 };

// Why the selection list was opened.
enum PickerPurposeCode { PickArticleForEditor = 2, PickCustomerForEditor = 3, PickCustomerForRegister = 4 };

// The process-wide state through which windows and frames hand data to one another: who is
// signed in, where the working folders are, how the next editor opens and which document it
// loads, and the codes with which the selection list answers. One instance per process.
class AppState : public QObject
{
    Q_OBJECT

public:
    static AppState &instance();

    // Returns every value to its start: texts empty, flags false, numbers 0.
    void reset();
    // Returns what frames hand to one another (editor mode and number, search text, picks and
    // their flags, reload flags) to its start; the user, the folders and the database stay.
    void clearHandOffs();

    // The one database connection of the process.
    Database database;

    // Working folders (each with a trailing '/').
    WorkingFolders folders;

    // The signed-in user.
    QString currentUserId;
    int currentUserRole = 0;
    QImage currentUserPhoto;

    // 0 the next save adds a row, 1 it replaces the row being edited, 3 the list is open.
    int editMode = 0;
    int invoiceEditorMode = EditorNew;
    QString selectedInvoiceIndex;
    QString searchText;

    // Selection-list hand-off.
    int pickerPurpose = 0;
    QString pickedCustomerCode;
    QString pickedArticleCode;
    bool customerPickedForEditor = false;
    bool customerPickedForRegister = false;
    bool articlePickedForEditor = false;

    bool invoicesChanged = false;
    bool preInvoicesChanged = false;
    bool databaseCreated = false;

    QString adsPageUrl = AdsPageDefaultUrl;

    bool currentUserMay(Gate gate) const { return roleAllows(gate, currentUserRole); }

signals:
    // A save or delete of a document of this kind happened; registers reload.
    void documentsChanged(const QString &modeCode);
    // A restore put a backup's rows in place of every stored row: open frames read theirs
    // again, and an edit begun on a row of the replaced data is not stored over the restored one.
    void databaseReplaced();

private:
    AppState();
};

} // namespace sarvek
