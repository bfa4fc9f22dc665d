/*
 * Hands a pick made in the selection list back to the frame that asked for it. requestPick records
 * the request in the PickRequests singleton, which writes the purpose and seed into AppState, and
 * then opens the "List" frame. The list later calls pick or cancel. pick reads AppState's
 * pickerPurpose together with the matching flag and code slot, so request must run before the list
 * reads that state.
 */
#include "picker.h"

#include "appstate.h"
#include "frame.h"
#include "framehost.h"

namespace sarvek::ui {

namespace {

// The shared-state flag that announces a pick for `purpose`, or nullptr for no purpose.
bool *pickedFlag(AppState &state, int purpose)
{
    switch (purpose) {
    case PickArticleForEditor: return &state.articlePickedForEditor;
    case PickCustomerForEditor: return &state.customerPickedForEditor;
    case PickCustomerForRegister: return &state.customerPickedForRegister;
    default: return nullptr;
    }
}

// Every purpose other than PickArticleForEditor uses the customer code slot, including purposes
// that have no flag.
QString *pickedCode(AppState &state, int purpose)
{
    return purpose == PickArticleForEditor ? &state.pickedArticleCode : &state.pickedCustomerCode;
}

} // namespace

void requestPick(Frame *requester, int purpose, const QString &seed,
                 std::function<void(const QString &code)> onPicked)
{
    if (!requester || !requester->host())
        return;
    PickRequests::instance().request(requester, purpose, seed, std::move(onPicked));
    requester->host()->showFrame(QStringLiteral("List"));
}

PickRequests &PickRequests::instance()
{
    static PickRequests requests;
    return requests;
}

void PickRequests::request(Frame *requester, int purpose, const QString &seed,
                           std::function<void(const QString &code)> onPicked)
{
    AppState &state = AppState::instance();
    state.pickerPurpose = purpose;
    *pickedCode(state, purpose) = seed;
    mRequester = requester;
    mPurpose = purpose;
    mOnPicked = std::move(onPicked);
    ++mSerial;
}

void PickRequests::pick(const QString &code)
{
    AppState &state = AppState::instance();
    const int purpose = state.pickerPurpose;
    // Taken out first: the requester may ask again while it handles this answer.
    const QPointer<Frame> requester = mRequester;
    const auto onPicked = std::move(mOnPicked);
    // The callback answers only while the shared purpose still equals the one recorded with it. If
    // state.pickerPurpose changed, the code and flag are still written but nobody is called.
    const bool forRequest = onPicked && mPurpose == purpose;
    // Cleared before the callback runs, so a new request made inside the callback is not wiped
    // out.
    cancel();
    bool *flag = pickedFlag(state, purpose);
    if (code.isEmpty() || !flag)
        return;
    *pickedCode(state, purpose) = code;
    *flag = true;
    if (!forRequest)
        return;
    *flag = false;
    // The QPointer is null once the requester frame has been destroyed.
    if (requester)
        onPicked(code);
}

void PickRequests::cancel()
{
    mRequester.clear();
    mPurpose = 0;
    mOnPicked = nullptr;
}

} // namespace sarvek::ui
