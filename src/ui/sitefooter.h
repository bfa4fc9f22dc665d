#pragma once

class QWidget;

namespace sarvek::ui {

// The rights notice and the site link under the sign-in and main windows.
QWidget *makeSiteFooter(QWidget *parent, int height);

} // namespace sarvek::ui
