#include "appstate.h"

#include <QCoreApplication>

namespace sarvek {

QString applicationTitle()
{
    return QStringLiteral("نرم افزار فاکتور ارزش افزوده - ") + SiteName;
}

bool roleAllows(Gate gate, int role)
{
    switch (gate) {
    case Gate::ManagersAndMembers:
        return role >= 0 && role <= 1;
    case Gate::ManagersOnly:
        return role == 0;
    }
    return false;
}

namespace {
// The connection is closed while the application object goes away: after it, Qt's list of
// connections is gone, and the shared state (a static) would close it too late.
void closeSharedDatabase()
{
    AppState::instance().database.close();
}
} // namespace

AppState::AppState()
{
    qAddPostRoutine(closeSharedDatabase);
}

AppState &AppState::instance()
{
    static AppState state;
    return state;
}

void AppState::reset()
{
    database.close();
    folders = {};
    currentUserId.clear();
    currentUserRole = 0;
    currentUserPhoto = {};
    clearHandOffs();
    databaseCreated = false;
    adsPageUrl = AdsPageDefaultUrl;
}

void AppState::clearHandOffs()
{
    editMode = 0;
    invoiceEditorMode = EditorNew;
    selectedInvoiceIndex.clear();
    searchText.clear();
    pickerPurpose = 0;
    pickedCustomerCode.clear();
    pickedArticleCode.clear();
    customerPickedForEditor = false;
    customerPickedForRegister = false;
    articlePickedForEditor = false;
    invoicesChanged = false;
    preInvoicesChanged = false;
}

} // namespace sarvek
