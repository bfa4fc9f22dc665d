#pragma once

#include <QFileDialog>

#include <memory>

namespace sarvek::ui {

// The program's file and folder dialogs: Qt's own dialog (the desktop's would follow the
// desktop's language), right to left, with Persian texts and dates in the Jalali calendar.
enum class FileDialogKind { Open, Save, Folder };
std::unique_ptr<QFileDialog> makeFileDialog(FileDialogKind kind, QWidget *parent, const QString &caption,
                                            const QString &filter = {}, const QString &suggested = {});

// Runs one; an empty text means the user cancelled.
QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter);
QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter);
QString chooseFolder(QWidget *parent, const QString &caption);

} // namespace sarvek::ui
