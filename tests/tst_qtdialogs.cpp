/*
 * Checks that the file, print and page setup dialogs come up right to left with Persian captions.
 * englishCaptions gathers visible label and button texts, tooltips included, that still hold two
 * Latin letters in a row after the format names PDF and JPEG are removed, and each test fails
 * listing them. The file dialog case builds each kind over a temporary folder with one empty
 * picture file and one subfolder, and for the open and save kinds also checks the date and kind
 * columns of that file.
 */
#include "filedialogs.h"
#include "guitest.h"
#include "hijridate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// Visible captions of labels and buttons (file names and filters aside) that hold a Latin word.
QStringList englishCaptions(const QWidget *window)
{
    // Two letters or more in a row; a lone Latin letter passes.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    auto check = [&](const QWidget *w, const QString &text) {
        // Names of formats are the same in Persian.
        const QString words = QString(text).remove(QStringLiteral("PDF")).remove(QStringLiteral("JPEG"));
        if (w->isVisibleTo(window) && latin.match(words).hasMatch())
            found << w->metaObject()->className() + QStringLiteral(": ") + text;
    };
    for (const QLabel *label : window->findChildren<QLabel *>())
        check(label, label->text());
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        check(button, button->text() + u' ' + button->toolTip());
    return found;
}

} // namespace

class TestQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void fileDialogsSpeakPersian_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shot");
        QTest::newRow("open a picture") << int(FileDialogKind::Open) << "file-dialog-open";
        QTest::newRow("save a PDF") << int(FileDialogKind::Save) << "file-dialog-save";
        QTest::newRow("choose a folder") << int(FileDialogKind::Folder) << "file-dialog-folder";
    }

    void fileDialogsSpeakPersian()
    {
        QFETCH(int, kind);
        QFETCH(QString, shot);
        TestHome home;
        QTemporaryDir dir;
        // Opening for writing creates an empty file; the temporary file object closes it at the
        // end of the statement.
        QFile(dir.filePath(QStringLiteral("logo.png"))).open(QIODevice::WriteOnly);
        QDir(dir.path()).mkdir(QStringLiteral("پشتیبان"));
        auto dialog = makeFileDialog(FileDialogKind(kind), nullptr, QStringLiteral("انتخاب تصویر"),
                                     QStringLiteral("تصویرها (*.png *.jpg)"));
        dialog->setDirectory(dir.path());
        dialog->setViewMode(QFileDialog::Detail);
        dialog->resize(720, 440);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTest::qWait(200); // the folder's list is read in the background
        QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
        // The dialog must be Qt's own widgets, which is what findChild and englishCaptions
        // inspect.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // Dates in the list are Jalali, kinds in Persian.
        const QAbstractItemView *list = dialog->findChild<QTreeView *>();
        QVERIFY(list);
        // The first exact match for the file name under the list's root, or an invalid index when
        // there is none.
        const QModelIndex picture = list->model()->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                                                         QStringLiteral("logo.png"), 1, Qt::MatchExactly).value(0);
        // A folder dialog lists no files, so the picture row is only checked for the other two
        // kinds.
        if (kind != int(FileDialogKind::Folder)) {
            QVERIFY(picture.isValid());
            // Column 3 holds the modified date, shown in Jalali; column 2 holds the kind.
            QVERIFY(picture.siblingAtColumn(3).data().toString().contains(HijriDate::jalaliText(QDate::currentDate())));
            QCOMPARE(picture.siblingAtColumn(2).data().toString(), QStringLiteral("فایل PNG"));
        }
        const QStringList english = englishCaptions(dialog.get());
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u'\n')));
        saveShot(dialog.get(), shot);
        // Closing by reject leaves no dialog open for the next row.
        dialog->reject();
    }

    void printAndPageSetupDialogsSpeakPersian()
    {
        TestHome home;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        QPrintDialog print(&printer);
        print.show();
        QVERIFY(QTest::qWaitForWindowExposed(&print));
        QStringList english = englishCaptions(&print);
        saveShot(&print, QStringLiteral("print-dialog"));
        // The picture and the rejection come before the check, so a failing dialog is still
        // captured and closed.
        print.reject();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u'\n')));

        // The same PDF printer feeds the page setup dialog.
        QPageSetupDialog setup(&printer);
        setup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&setup));
        english = englishCaptions(&setup);
        saveShot(&setup, QStringLiteral("page-setup-dialog"));
        setup.reject();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u'\n')));
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
