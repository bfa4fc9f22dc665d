/*
 * Ties each frame name to a factory the frame registry calls to build that frame under a given
 * parent. The invoice editor and the register each appear twice under different names, built by
 * the same class and told apart only by the mode code passed to the constructor.
 */
#include "frameregistry.h"

#include "appstate.h"

#include "aboutframe.h"
#include "basedataframe.h"
#include "documentregister.h"
#include "homeframe.h"
#include "invoiceeditor.h"
#include "searchresultframe.h"
#include "selectionlist.h"
#include "settingsframe.h"
#include "userframe.h"

namespace sarvek::ui {

namespace {
// Wraps a frame type's one-argument constructor in a factory, for frames that take only a parent.
template<class T>
FrameRegistry::Factory make()
{
    return [](QWidget *parent) -> Frame * { return new T(parent); };
}
} // namespace

void registerFrames()
{
    FrameRegistry::add(QStringLiteral("frmHome"), make<HomeFrame>());
    FrameRegistry::add(QStringLiteral("frmAbout"), make<AboutFrame>());
    // The editor and register entries need lambdas of their own because their constructors take
    // the mode code before the parent.
    FrameRegistry::add(QStringLiteral("frmInvoice"),
                       [](QWidget *parent) -> Frame * { return new InvoiceEditor(InvoiceModeCode, parent); });
    FrameRegistry::add(QStringLiteral("frmPreInvoice"),
                       [](QWidget *parent) -> Frame * { return new InvoiceEditor(PreInvoiceModeCode, parent); });
    FrameRegistry::add(QStringLiteral("frmInvoices"),
                       [](QWidget *parent) -> Frame * { return new DocumentRegister(InvoiceModeCode, parent); });
    FrameRegistry::add(QStringLiteral("frmPreInvoices"),
                       [](QWidget *parent) -> Frame * { return new DocumentRegister(PreInvoiceModeCode, parent); });
    FrameRegistry::add(QStringLiteral("frmSerachResult"), make<SearchResultFrame>());
    FrameRegistry::add(QStringLiteral("frmBaseData"), make<BaseDataFrame>());
    FrameRegistry::add(QStringLiteral("List"), make<SelectionList>());
    FrameRegistry::add(QStringLiteral("frmUser"), make<UserFrame>());
    FrameRegistry::add(QStringLiteral("frmSetting"), make<SettingsFrame>());
}

} // namespace sarvek::ui
