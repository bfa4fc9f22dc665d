/*
 * Builds Qt's own file dialogs for opening, saving and choosing folders, and runs them modally.
 * makeFileDialog gives every kind the same right-to-left look, sets PersianFileColumns as the
 * list's proxy, widens two list columns, and then sets the file mode and accept label for the kind
 * it is given. The three choose functions each build one dialog, pass it to run(), and return the
 * first selected path, or an empty text when the dialog is not accepted.
 */
#include "filedialogs.h"

#include "hijridate.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QIdentityProxyModel>
#include <QLocale>

namespace sarvek::ui {

namespace {

// chooseText labels the accept button of the Open and Folder dialogs and saveText that of the Save
// dialog; cancelText goes on the reject button of every kind.
const QString chooseText = QStringLiteral("انتخاب");
const QString saveText = QStringLiteral("ذخیره");
const QString cancelText = QStringLiteral("انصراف");

// folderType fills the kind column for directories; fileType takes a file's upper-cased suffix as
// %1.
const QString folderType = QStringLiteral("پوشه");
const QString fileType = QStringLiteral("فایل %1");

// The dialog's list with its size, kind and date columns in Persian, the date in the Jalali
// calendar ("1403/01/15 14:05").
class PersianFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display texts of columns 1 to 3 are rewritten, and only while the source is a
    // QFileSystemModel; column 0, every other role and any other source model pass through
    // unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1:
            // Directories get an empty size; a file's size is formatted by QLocale for Persian in
            // Iran, so its digits and unit follow that locale.
            return info.isDir() ? QString() : QLocale(QLocale::Persian, QLocale::Iran).formattedDataSize(info.size());
        case 2:
            // For a file with no suffix, arg inserts an empty text and trimmed() removes the space
            // left behind, so the bare word remains.
            return info.isDir() ? folderType : fileType.arg(info.suffix().toUpper()).trimmed();
        case 3: {
            const QDateTime modified = info.lastModified();
            // Isolated left to right, so the digits keep their order in the right-to-left list.
            return QChar(0x2066) + HijriDate::jalaliText(modified.date()) + u' '
                + modified.time().toString(QStringLiteral("HH:mm")) + QChar(0x2069);
        }
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

QString run(QFileDialog &dialog)
{
    // Any result but Accepted, such as Esc or closing the window, gives an empty text, which the
    // callers read as a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) returns an empty text instead of failing when the selection is empty.
    return dialog.selectedFiles().value(0);
}

} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(FileDialogKind kind, QWidget *parent, const QString &caption,
                                            const QString &filter, const QString &suggested)
{
    // QFileDialog takes the directory before the filter, so suggested becomes the starting
    // directory or file name.
    auto dialog = std::make_unique<QFileDialog>(parent, caption, suggested, filter);
    dialog->setObjectName(QStringLiteral("FileDialog"));
    // With the desktop's dialog, neither the proxy model nor the tree view found below would take
    // effect, so Qt's own widgets are required.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLayoutDirection(Qt::RightToLeft);
    // The proxy has the dialog as its parent and is freed with it.
    dialog->setProxyModel(new PersianFileColumns(dialog.get()));
    // The lookup finds the dialog's list view; if there is none, the column widths stay at their
    // defaults. Section 0 is the name and section 3 the date.
    if (auto *list = dialog->findChild<QTreeView *>()) {
        list->header()->resizeSection(0, 240);
        list->header()->resizeSection(3, 130);
    }
    switch (kind) {
    case FileDialogKind::Open:
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setLabelText(QFileDialog::Accept, chooseText);
        break;
    case FileDialogKind::Save:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setLabelText(QFileDialog::Accept, saveText);
        break;
    case FileDialogKind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        // ShowDirsOnly keeps files out of the list, so only a folder can be picked.
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setLabelText(QFileDialog::Accept, chooseText);
        break;
    }
    // The reject label is set after the switch, so it applies to all three kinds.
    dialog->setLabelText(QFileDialog::Reject, cancelText);
    return dialog;
}

QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter)
{
    // The dialog held by the temporary unique_ptr lives until the end of this full expression, so
    // it is destroyed right after run() has read the path.
    return run(*makeFileDialog(FileDialogKind::Open, parent, caption, filter));
}

QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    return run(*makeFileDialog(FileDialogKind::Save, parent, caption, filter, suggested));
}

QString chooseFolder(QWidget *parent, const QString &caption)
{
    return run(*makeFileDialog(FileDialogKind::Folder, parent, caption));
}

} // namespace sarvek::ui
