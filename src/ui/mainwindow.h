#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace sarvek::ui {

class AdsStrip;
class FrameHost;
class KsButton;
class LinkLabel;
class MessageBox;

// The one main window after sign-in: its own red title bar, the header with the logo, the
// menu and the signed-in user's photo, the content area with its frames, and the footer.
// Exit shows the sign-in window again over it; leaving that with the close link closes it, and
// another user signing in there finds every frame of the earlier one closed.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The main window of the process, while it exists.
    static MainWindow *instance();

    FrameHost *frames() const { return mFrames; }
    KsButton *menuButton(const QString &objectName) const;
    MessageBox *msgBox() const { return mMsgBox; }
    QWidget *footer() const { return mFooter; }
    AdsStrip *adsPanel() const { return mAdsPanel; }

    // Menu actions.
    void openFrame(const QString &frameName, int gate, bool resetEditMode);
    void exitToSignIn();

    // What exit does to sign in again; tests replace it to answer without a modal window.
    using SignIn = bool (*)(QWidget *parent);
    void setSignIn(SignIn signIn) { mSignIn = signIn; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *makeTitleBar();
    QWidget *makeHeader();
    void refreshUserPhoto();
    void reportRenumberedDocuments();

    FrameHost *mFrames = nullptr;
    MessageBox *mMsgBox = nullptr;
    QLabel *mUserImage = nullptr;
    QWidget *mFooter = nullptr;
    AdsStrip *mAdsPanel = nullptr;
    QTimer mStartTimer;
    SignIn mSignIn;
};

} // namespace sarvek::ui
