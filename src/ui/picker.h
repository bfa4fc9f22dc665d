#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace sarvek::ui {

class Frame;

// Opens the selection list for `purpose` (PickArticleForEditor 2, PickCustomerForEditor 3,
// PickCustomerForRegister 4 from appstate.h) with `seed` preselected, from `requester`
// (a Frame shown in a FrameHost: the list is opened with requester->host()->showFrame("List")).
// When the user picks a row, `onPicked(code)` runs once, for this requester only (never if
// the requester was freed meanwhile); closing the list with its back button runs nothing.
// A newer request replaces an older one that was not answered.
void requestPick(Frame *requester, int purpose, const QString &seed,
                 std::function<void(const QString &code)> onPicked);

// The selection list's side of requestPick: the one request waiting for an answer. The list
// learns from it whether it was asked afresh and hands the user's choice back through it; the
// shared state's purpose, seed and picked codes and the three picked flags say what happened.
class PickRequests : public QObject
{
    Q_OBJECT

public:
    static PickRequests &instance();

    // Records a request and writes its purpose and seed into the shared state.
    void request(Frame *requester, int purpose, const QString &seed,
                 std::function<void(const QString &code)> onPicked);

    // Grows by one with every request; a list that loaded for an older one loads again.
    quint64 serial() const { return mSerial; }
    bool isWaiting() const { return bool(mOnPicked); }

    // The user chose the row whose code is `code` (empty: a row without a code). A code is
    // written into the shared state for the current purpose with its flag raised; when the
    // waiting request has that purpose, its requester receives the code and the flag is
    // cleared again. Without a waiting request the flag stays for whoever polls it.
    void pick(const QString &code);
    // The list was closed without a pick: the waiting request ends unanswered.
    void cancel();

private:
    PickRequests() = default;

    QPointer<Frame> mRequester;
    int mPurpose = 0;
    std::function<void(const QString &)> mOnPicked;
    quint64 mSerial = 0;
};

} // namespace sarvek::ui
