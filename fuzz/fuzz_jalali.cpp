// Jalali dates. Any text is read as a date only when it names a day of the official
// calendar (checked against its published table of the first days of the years 1300 to 1500),
// and the day's text reads back to it; any day of the table's years converts to the text the
// table gives, and back.

#include "fuzzsupport.h"
#include "hijridate.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <cstring>
#include <optional>

using namespace sarvek;

namespace {

struct TableYear
{
    QDate nowruz;
    bool leap = false;
};

// Jalali year -> its first day and length, from the official table.
const QMap<int, TableYear> &table()
{
    static const QMap<int, TableYear> years = [] {
        QMap<int, TableYear> y;
        QFile file(QStringLiteral(SARVEK_NOWRUZ_CSV));
        if (!file.open(QIODevice::ReadOnly))
            fuzz::fail("the table of Nowruz dates opens", file.fileName());
        file.readLine();
        while (!file.atEnd()) {
            const QStringList f = QString::fromLatin1(file.readLine()).trimmed().split(u',');
            if (f.size() == 3)
                y.insert(f[0].toInt(), {QDate::fromString(f[1], Qt::ISODate), f[2] == u"1"});
        }
        return y;
    }();
    return years;
}

int monthLength(int month, bool leap)
{
    return month <= 6 ? 31 : month <= 11 ? 30 : leap ? 30 : 29;
}

// The table's date for a Jalali day, or none when the day does not exist.
std::optional<QDate> tableDate(int year, int month, int day)
{
    const auto y = table().constFind(year);
    if (y == table().constEnd() || month < 1 || month > 12 || day < 1 || day > monthLength(month, y->leap))
        return std::nullopt;
    int offset = day - 1;
    for (int m = 1; m < month; ++m)
        offset += monthLength(m, y->leap);
    return y->nowruz.addDays(offset);
}

// The table's text for a Gregorian day within its years.
std::optional<QString> tableText(const QDate &date)
{
    auto y = table().upperBound(date.year() - 621);
    while (y != table().constBegin()) {
        --y;
        if (y->nowruz > date)
            continue;
        int offset = int(y->nowruz.daysTo(date));
        if (offset >= (y->leap ? 366 : 365))
            return std::nullopt;
        int month = 1;
        while (offset >= monthLength(month, y->leap))
            offset -= monthLength(month++, y->leap);
        return QStringLiteral("%1/%2/%3").arg(y.key()).arg(month, 2, 10, QLatin1Char('0')).arg(offset + 1, 2, 10, QLatin1Char('0'));
    }
    return std::nullopt;
}

bool asciiDigits(const QString &s, int maxLength)
{
    if (s.isEmpty() || s.size() > maxLength)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void checkText(const QString &text)
{
    const QDate read = HijriDate::fromJalaliText(text);
    const QString details = QStringLiteral("text \"%1\" reads %2").arg(text, read.toString(Qt::ISODate));
    const QStringList parts = text.trimmed().split(u'/');
    const bool wellFormed = parts.size() == 3 && asciiDigits(parts[0], 4) && asciiDigits(parts[1], 2)
                            && asciiDigits(parts[2], 2);
    if (!wellFormed) {
        FUZZ_CHECK(!read.isValid(), details);
        return;
    }
    const int year = parts[0].toInt();
    if (table().contains(year)) {
        const std::optional<QDate> expected = tableDate(year, parts[1].toInt(), parts[2].toInt());
        FUZZ_CHECK(read == expected.value_or(QDate()), details);
    }
    if (read.isValid()) {
        const QString again = QStringLiteral("%1/%2/%3").arg(year).arg(parts[1].toInt(), 2, 10, QLatin1Char('0')).arg(parts[2].toInt(), 2, 10, QLatin1Char('0'));
        FUZZ_CHECK(HijriDate::jalaliText(read) == again, details + QStringLiteral(" written %1").arg(HijriDate::jalaliText(read)));
    }
}

void checkDay(const QDate &date)
{
    const QString text = HijriDate::jalaliText(date);
    const QString details = QStringLiteral("day %1 writes \"%2\"").arg(date.toString(Qt::ISODate), text);
    if (const std::optional<QString> expected = tableText(date))
        FUZZ_CHECK(text == *expected, details + QStringLiteral(", the table says %1").arg(*expected));
    if (!text.isEmpty()) {
        FUZZ_CHECK(HijriDate::fromJalaliText(text) == date, details);
        const HijriDate fields = HijriDate::fromGregorian(date);
        FUZZ_CHECK(!fields.hijriMonthName().isEmpty() && !fields.hijriDayName().isEmpty(), details);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkText(QString::fromUtf8(fuzz::bytes(data, size)));
    if (size >= 4) {
        // A day from the first four bytes: mostly within the table's years, sometimes far away.
        quint32 n;
        std::memcpy(&n, data, sizeof n);
        const QDate first = table().first().nowruz.addDays(-400);
        const qint64 span = first.daysTo(table().last().nowruz) + 800;
        checkDay((n & 0x80000000u) ? QDate(1, 1, 1).addDays((n & 0x7FFFFFFF) % 1500000) : first.addDays(n % span));
    }
    return 0;
}
