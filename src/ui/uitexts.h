#pragma once

#include <QString>

// Words shared by many screens; each screen keeps its own texts beside its code.
namespace sarvek::ui::texts {

inline const QString warning = QStringLiteral("هشدار");
inline const QString message = QStringLiteral("پیام");
inline const QString understood = QStringLiteral("متوجه شدم");
inline const QString confirm = QStringLiteral("تایید");
inline const QString exit = QStringLiteral("خروج");
inline const QString yes = QStringLiteral("بله");
inline const QString no = QStringLiteral("خیر");
inline const QString back = QStringLiteral("بازگشت");
inline const QString viewerWarning =
    QStringLiteral("شما به عنوان کاربر بیننده حق هیچگونه تغییرات در سیستم را ندارید.");
inline const QString managersOnlyWarning =
    QStringLiteral("گزینه تنظیمات فقط برای مدیران سیستم قابل دسترسی می باشد.");
inline const QString databaseOpenFailed = QStringLiteral("پایگاه داده باز نشد. ");
inline const QString operationFailed = QStringLiteral("عملیات انجام نشد. ");
inline const QString engineSays = QStringLiteral("پیام سیستم: ");
inline const QString databaseBusy = QStringLiteral(
    "پایگاه داده در این لحظه در دست برنامه دیگری است که با همین پایگاه داده کار می کند، و کار انجام نشد. "
    "چند لحظه صبر کنید و دوباره تلاش کنید. اگر باز هم نشد، برنامه دیگر را (روی این رایانه یا رایانه دیگری) ببندید.");
inline const QString databaseOpenElsewhere = QStringLiteral(
    "این کار تا وقتی برنامه دیگری با همین پایگاه داده کار می کند انجام نمی شود. برنامه های دیگر را (روی این رایانه "
    "یا رایانه های دیگر) ببندید و دوباره تلاش کنید. هیچ اطلاعاتی تغییر نکرد.");
inline const QString databaseDamaged = QStringLiteral(
    "فایل پایگاه داده آسیب دیده است و کار انجام نشد. آخرین فایل پشتیبان درست را بازیابی کنید. ");

// A text of another direction (an engine's reason, a path, a name) set apart inside a Persian
// line between Unicode isolates (FSI ... PDI), so that the line reads in its order.
inline QString isolated(const QString &text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

// "پیام سیستم: " followed by the engine's or the file system's reason, set apart.
inline QString engineReason(const QString &reason)
{
    return engineSays + isolated(reason);
}

} // namespace sarvek::ui::texts
