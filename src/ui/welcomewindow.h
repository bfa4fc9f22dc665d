#pragma once

#include <QDialog>

namespace sarvek::ui {

class KsButton;

// Shown once over the sign-in window right after the database was created: how the first
// name and password typed become the administrator, and how to reach the maker.
class WelcomeWindow : public QDialog
{
    Q_OBJECT

public:
    explicit WelcomeWindow(QWidget *parent = nullptr);

    KsButton *understoodButton() const { return mUnderstood; }

    // A picture of the sign-in panel with the name and password boxes marked.
    static QPixmap signInPicture(int width);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    KsButton *mUnderstood = nullptr;
};

} // namespace sarvek::ui
