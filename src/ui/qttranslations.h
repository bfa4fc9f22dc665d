#pragma once

class QCoreApplication;

namespace sarvek::ui {

// Loads Qt's own Persian texts (file, print and page-setup dialogs, the print preview's tool
// bar, standard buttons) into the application. Returns false when the translation files are
// not installed; Qt's windows then stay in English and nothing else changes.
bool installQtTranslations(QCoreApplication &app);

} // namespace sarvek::ui
