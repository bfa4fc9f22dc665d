/*
 * Table-driven Qt tests for the number helpers. They cover spelling digit strings as Persian
 * words, formatting doubles through printf-like patterns where n adds thousands separators,
 * turning stored QVariants into plain text, and parsing typed text into numbers and codes. Each
 * _data slot builds named rows of input and expected output, and the slot of the same name fetches
 * one row at a time and compares the result of a single call. Error rows compare against
 * amountWordsErrorText() instead of a fixed string, so they pin only the choice between words and
 * error.
 */
#include "amountwords.h"
#include "numberformat.h"

#include <QTest>

using namespace sarvek;

class TestWords : public QObject
{
    Q_OBJECT

private slots:
    void amountToWords_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("words");
        const QString error = amountWordsErrorText();
        // Only the single digit zero gives the zero word. The all-zero strings "00" and "000", and
        // the empty string, give an empty result instead.
        QTest::newRow("0") << "0" << "صفر";
        // A result that ends in a group of 1 to 999 keeps a trailing blank after that group, while
        // one that ends on a round scale word does not. So "1000" ends on the thousand word, and
        // "1001" ends with a blank after the word for one.
        QTest::newRow("15") << "15" << "پانزده ";
        QTest::newRow("25") << "25" << "بيست و پنج ";
        QTest::newRow("100") << "100" << "يکصد ";
        QTest::newRow("111") << "111" << "يکصد و يازده ";
        QTest::newRow("120") << "120" << "يکصد و بيست ";
        QTest::newRow("1000") << "1000" << "يک هزار";
        QTest::newRow("1001") << "1001" << "يک هزار و يک ";
        QTest::newRow("1200") << "1200" << "يک هزار و دويست ";
        QTest::newRow("1000000") << "1000000" << "يک ميليون";
        QTest::newRow("2019875") << "2019875" << "دو ميليون و نوزده هزار و هشتصد و هفتاد و پنج ";
        QTest::newRow("300000000000") << "300000000000" << "سيصد ميليارد";
        // Leading zeros are dropped before spelling, so "007" reads as seven.
        QTest::newRow("007") << "007" << "هفت ";
        QTest::newRow("00") << "00" << "";
        QTest::newRow("000") << "000" << "";
        QTest::newRow("empty") << "" << "";
        // Blanks, tabs and line ends around the digits are trimmed, but a blank between digits, as
        // in the "blank inside" row, gives the error text.
        QTest::newRow("blanks around") << " \t42\r\n" << "چهل و دو ";
        QTest::newRow("decimal") << "12.5" << error;
        QTest::newRow("negative") << "-5" << error;
        QTest::newRow("separators") << "1,000" << error;
        QTest::newRow("blank inside") << "1 000" << error;
        // Only ASCII digits are spelled. Persian digits, signs, decimal points and separators all
        // give the error text, even though parseNumber below accepts several of them.
        QTest::newRow("persian digits") << "۱۲" << error;
        // Spelling stops at fifteen digits: fifteen nines is the largest amount that has words,
        // and one more digit gives the error.
        QTest::newRow("16 digits") << "1000000000000000" << error;
        QTest::newRow("15 nines") << "999999999999999"
                                  << "نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و نهصد و نود و نه "
                                     "ميليون و نهصد و نود و نه هزار و نهصد و نود و نه ";
    }

    void amountToWords()
    {
        QFETCH(QString, input);
        QFETCH(QString, words);
        QCOMPARE(sarvek::amountToWords(input), words);
    }

    void lettersAreTheArabicForms()
    {
        // Yeh U+064A and keheh U+06A9, never the Persian yeh U+06CC.
        const QString one = sarvek::amountToWords(QStringLiteral("1"));
        // Compared by code point: "1" must give exactly yeh, keheh and a trailing blank.
        QCOMPARE(one, QStringLiteral("\u064A\u06A9 "));
        // Fifteen nines pass through every word table and scale word, so no letter anywhere in the
        // result may be the Persian yeh.
        QVERIFY(!sarvek::amountToWords(QStringLiteral("999999999999999")).contains(QChar(0x06CC)));
    }

    // The helpers, called directly, never read past their word tables: more than fifteen
    // digits give the error text, a group outside 1 to 999 gives nothing.
    void helpersOutsideTheirRange_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("words");
        const QString error = amountWordsErrorText();
        // Fifteen digits with only the first group nonzero end on the scale word with no trailing
        // blank, as round thousands do above.
        QTest::newRow("15 digits") << "100000000000000" << "يکصد تريليون";
        QTest::newRow("16 digits") << "1000000000000000" << error;
        QTest::newRow("18 digits") << "123456789012345678" << error;
        QTest::newRow("40 digits") << QString(40, u'9') << error;
        QTest::newRow("not digits") << "12a" << error;
    }

    void helpersOutsideTheirRange()
    {
        QFETCH(QString, digits);
        QFETCH(QString, words);
        // digitsToWords is given the digit string directly. Rows over fifteen digits, or with a
        // letter, must give the error text rather than indexing past the scale words.
        QCOMPARE(sarvek::digitsToWords(digits), words);
        // Zero, negatives and values of 1000 or more are all outside one three-digit group and
        // must give an empty string.
        for (int group : {0, -1, -15, 1000, 1999, 99999})
            QCOMPARE(sarvek::groupToWords(group), QString());
        // Unlike amountToWords, a group spelled on its own has no trailing blank.
        QCOMPARE(sarvek::groupToWords(999), QStringLiteral("نهصد و نود و نه"));
    }

    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // The n conversion puts a comma every three digits, while f prints none: 1234567.5 with
        // %.0f gives 1234568.
        QTest::newRow("%.0n groups") << 1234567.0 << "%.0n" << "1,234,567";
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, not the even neighbour.
        QTest::newRow("%.0n half up") << 2.5 << "%.0n" << "3";
        QTest::newRow("%.0n negative half") << -2.5 << "%.0n" << "-3";
        QTest::newRow("%.0n small") << 999.0 << "%.0n" << "999";
        QTest::newRow("%.0n zero") << 0.0 << "%.0n" << "0";
        // -0.4 rounds to zero and must print as 0, never as -0.
        QTest::newRow("%.0n minus zero") << -0.4 << "%.0n" << "0";
        QTest::newRow("%.3n") << 1234.5 << "%.3n" << "1,234.500";
        // The half at the fourth decimal rounds up, so 1.0005 to three places gives 1.001.
        QTest::newRow("%.3n decimal half") << 1.0005 << "%.3n" << "1.001";
        QTest::newRow("%.0f") << 1234567.5 << "%.0f" << "1234568";
        // 1.005 has no exact binary form and its double lies just below it, so the product is a
        // hair under 1005; the format must still give 1005.
        QTest::newRow("%.0f typed half") << 1.005 * 1000 << "%.0f" << "1005";
        // The width before the point neither pads nor cuts: with a width of 2, the seven-digit
        // value still prints in full.
        QTest::newRow("%2.0n") << 1500000.0 << "%2.0n" << "1,500,000";
        QTest::newRow("%2.3f") << 9.0 << "%2.3f" << "9.000";
        // Rounding 999999.5 up carries into a new group, so the separators are placed after
        // rounding: 1,000,000.
        QTest::newRow("carry") << 999999.5 << "%.0n" << "1,000,000";
        QTest::newRow("big") << 999999999999999.0 << "%.0n" << "999,999,999,999,999";
        // An absurd precision is held to twenty decimals, so 1.5 prints as the 5 followed by
        // nineteen zeros.
        QTest::newRow("decimals bounded") << 1.5 << "%2.999999999f" << "1.50000000000000000000";
    }

    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value, format), text);
    }

    void storedValuesAsText()
    {
        // valueText prints a double in plain notation with no separators or trailing zeros.
        // 1500000.0 gives 1500000, 2.5 keeps its fraction, and 1e20 is written out as 21 digits
        // rather than an exponent.
        QCOMPARE(valueText(QVariant(1500000.0)), QStringLiteral("1500000"));
        QCOMPARE(valueText(QVariant(2.5)), QStringLiteral("2.5"));
        QCOMPARE(valueText(QVariant(1e20)), QStringLiteral("100000000000000000000"));
        // A text value comes back as it is, surrounding blanks included, and an invalid QVariant
        // gives an empty string.
        QCOMPARE(valueText(QVariant(QStringLiteral(" x "))), QStringLiteral(" x "));
        QCOMPARE(valueText(QVariant()), QString());
        QCOMPARE(plainText(-0.0), QStringLiteral("0"));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12" << true << 12.0;
        QTest::newRow("decimal") << "12.25" << true << 12.25;
        // Commas are accepted only as thousands separators in groups of three left of the point.
        // So 1,234,500 and 1,234.5 parse, while 2,5 (one digit after the comma) and 12,34,567 (a
        // group of two) are refused.
        QTest::newRow("separators") << "1,234,500" << true << 1234500.0;
        // Persian and Arabic-Indic digits are read as their values, along with the Persian decimal
        // and thousands separators.
        QTest::newRow("persian") << "۱۲۳٫۵" << true << 123.5;
        QTest::newRow("arabic-indic") << "٤٢" << true << 42.0;
        QTest::newRow("blanks") << "  7 " << true << 7.0;
        // Any stray character, whether a letter or a quote, makes the whole text fail; a leading
        // number is never taken on its own.
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("quote") << "1' OR 1=1" << false << 0.0;
        QTest::newRow("separator inside a group") << "2,5" << false << 0.0;
        QTest::newRow("separators out of step") << "12,34,567" << false << 0.0;
        QTest::newRow("persian separators") << "۱٬۲۳۴٬۵۶۷" << true << 1234567.0;
        QTest::newRow("separated with decimals") << "1,234.5" << true << 1234.5;
        // parseNumber allows a leading minus, but parseCode below refuses it.
        QTest::newRow("negative") << "-5" << true << -5.0;
    }

    void codes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // parseCode takes only whole numbers from 1 to fifteen nines, in ASCII or Persian digits.
        // Zero, signs, fractions and commas are all refused.
        QTest::newRow("one") << "1" << true;
        QTest::newRow("persian") << "۴۲" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-3" << false;
        QTest::newRow("fraction") << "2.5" << false;
        QTest::newRow("comma") << "2,5" << false;
        QTest::newRow("fifteen digits") << "999999999999999" << true;
        QTest::newRow("sixteen digits") << "1000000000000000" << false;
    }

    void codes()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        // The result pointer is nullptr, so parseCode must still report whether the text is valid
        // when it has nowhere to store the value.
        QCOMPARE(parseCode(text, nullptr), ok);
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double v = 0;
        QCOMPARE(parseNumber(text, &v), ok);
        // v is compared only on success; these rows set no expectation for it after a failure.
        if (ok)
            QCOMPARE(v, value);
    }
};

QTEST_APPLESS_MAIN(TestWords)
#include "tst_words.moc"
