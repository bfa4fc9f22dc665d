#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace sarvek::ui {

class JalaliCalendar;

// A date field in the official Jalali calendar that reads and writes dates as "YYYY/MM/DD"
// (ASCII digits, left to right even inside a right-to-left window), with a pop-up month of
// the same calendar. Up and Down step a day; Alt+Down or F4 opens the month. A typed text
// that is no date is put back to the last date when the field is left.
class JalaliDateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit JalaliDateEdit(QWidget *parent = nullptr);

    QDate date() const { return mDate; }
    void setDate(const QDate &date);
    QString jalaliText() const;
    // False (and the date unchanged) for a text that is no Jalali date.
    bool setJalaliText(const QString &text);

    QLineEdit *lineEdit() const { return mEdit; }
    // The month pop-up, made when first opened.
    JalaliCalendar *calendar() const { return mCalendar; }
    void openCalendar();

signals:
    void dateChanged(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void takeTypedText();
    void showDate();

    QDate mDate;
    QLineEdit *mEdit = nullptr;
    QToolButton *mButton = nullptr;
    JalaliCalendar *mCalendar = nullptr;
};

} // namespace sarvek::ui
