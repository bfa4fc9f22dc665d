// Amounts in words. Any text either gives the error text or words that an independent parser
// reads back to exactly the amount the text holds, with the blank at the end where a buyer's
// printout has it. The helpers are also called the way a caller might: with digit texts of
// any length and with any group value.

#include "amountwords.h"
#include "fuzzsupport.h"

#include <QHash>
#include <QStringList>

#include <optional>

using namespace sarvek;

namespace {

enum class Kind { Hundred, Teen, Ten, Unit };

struct Word
{
    Kind kind;
    int value;
};

// The words of numbers, as a reader of the printout knows them.
const QHash<QString, Word> &numberWords()
{
    static const QHash<QString, Word> words = [] {
        QHash<QString, Word> w;
        const char16_t *units[] = {u"يک", u"دو", u"سه", u"چهار", u"پنج", u"شش", u"هفت", u"هشت", u"نه"};
        const char16_t *teens[] = {u"ده", u"يازده", u"دوازده", u"سيزده", u"چهارده",
                                   u"پانزده", u"شانزده", u"هفده", u"هجده", u"نوزده"};
        const char16_t *tens[] = {u"بيست", u"سي", u"چهل", u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود"};
        const char16_t *hundreds[] = {u"يکصد", u"دويست", u"سيصد", u"چهارصد", u"پانصد",
                                      u"ششصد", u"هفتصد", u"هشتصد", u"نهصد"};
        for (int i = 0; i < 9; ++i)
            w.insert(QString::fromUtf16(units[i]), {Kind::Unit, i + 1});
        for (int i = 0; i < 10; ++i)
            w.insert(QString::fromUtf16(teens[i]), {Kind::Teen, 10 + i});
        for (int i = 0; i < 8; ++i)
            w.insert(QString::fromUtf16(tens[i]), {Kind::Ten, 20 + 10 * i});
        for (int i = 0; i < 9; ++i)
            w.insert(QString::fromUtf16(hundreds[i]), {Kind::Hundred, 100 * (i + 1)});
        return w;
    }();
    return words;
}

// The power of a thousand a scale word stands for; the units have no word (an empty token).
std::optional<int> scaleOf(const QString &token)
{
    static const QStringList scales = {QString(), QStringLiteral("هزار"), QStringLiteral("ميليون"),
                                       QStringLiteral("ميليارد"), QStringLiteral("تريليون")};
    const qsizetype i = scales.indexOf(token);
    return i < 0 ? std::nullopt : std::optional<int>(int(i));
}

const QString And = QStringLiteral("و");

// One group's words from tokens[i]: hundreds, then tens or a teen, then units, joined by "و".
std::optional<int> readGroup(const QStringList &tokens, qsizetype &i)
{
    int value = 0;
    int stage = 0; // 0 nothing yet, 1 after hundreds, 2 after tens, 3 after a teen or units
    for (;;) {
        if (i >= tokens.size())
            return std::nullopt;
        const auto found = numberWords().constFind(tokens.at(i));
        if (found == numberWords().constEnd())
            return std::nullopt;
        const Word word = found.value();
        const int next = word.kind == Kind::Hundred ? 1 : word.kind == Kind::Ten ? 2 : 3;
        if (next <= stage)
            return std::nullopt;
        stage = next;
        value += word.value;
        ++i;
        if (i + 1 < tokens.size() && tokens.at(i) == And && numberWords().contains(tokens.at(i + 1)))
            ++i;
        else
            return value;
    }
}

// The amount the words stand for, or nothing when they are not well-formed words of an
// amount: groups from the largest scale down, each "words scale", joined by " و ", with the
// units group (which has no scale word) last and so ending in a blank.
std::optional<qint64> wordsToNumber(const QString &words)
{
    if (words.isEmpty() || words == QStringLiteral("صفر"))
        return 0;
    const QStringList tokens = words.split(u' ');
    qint64 total = 0;
    int previousScale = 5;
    qsizetype i = 0;
    for (;;) {
        const std::optional<int> group = readGroup(tokens, i);
        if (!group || i >= tokens.size())
            return std::nullopt;
        const std::optional<int> scale = scaleOf(tokens.at(i++));
        if (!scale || *scale >= previousScale)
            return std::nullopt;
        previousScale = *scale;
        qint64 factor = 1;
        for (int s = 0; s < *scale; ++s)
            factor *= 1000;
        total += *group * factor;
        if (i == tokens.size())
            return total;
        if (*scale == 0 || tokens.at(i++) != And)
            return std::nullopt;
    }
}

QString trimmedAmount(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void checkAmount(const QString &input)
{
    const QString words = amountToWords(input);
    const QString amount = trimmedAmount(input);
    const QString details = QStringLiteral("input \"%1\"\nwords \"%2\"").arg(input, words);
    if (amount.size() > 15 || !allDigits(amount)) {
        FUZZ_CHECK(words == amountWordsErrorText(), details);
        return;
    }
    if (amount == u"0") {
        FUZZ_CHECK(words == QStringLiteral("صفر"), details);
        return;
    }
    const std::optional<qint64> read = wordsToNumber(words);
    FUZZ_CHECK(read.has_value(), details);
    FUZZ_CHECK(*read == amount.toLongLong(), details + QStringLiteral("\nread back %1").arg(*read));
    // A non-zero last group leaves one blank at the end; a zero one leaves none.
    const bool unitsGroup = amount.size() >= 1 && amount.right(3).toInt() != 0;
    FUZZ_CHECK(words.endsWith(u' ') == unitsGroup, details);
}

void checkHelpers(const QString &input)
{
    if (allDigits(input)) {
        const QString words = digitsToWords(input);
        if (input.size() > 15)
            FUZZ_CHECK(words == amountWordsErrorText(), QStringLiteral("digits %1\nwords \"%2\"").arg(input, words));
        else
            FUZZ_CHECK(words == amountToWords(input), QStringLiteral("digits %1\nwords \"%2\"").arg(input, words));
    }
    // Any group value: those from 1 to 999 read back, the rest give nothing.
    bool isNumber = false;
    const int value = input.toInt(&isNumber);
    if (!isNumber)
        return;
    const QString group = groupToWords(value);
    if (value >= 1 && value <= 999) {
        const std::optional<qint64> read = wordsToNumber(group + u' ');
        FUZZ_CHECK(read == value, QStringLiteral("group %1 reads \"%2\"").arg(value).arg(group));
    } else {
        FUZZ_CHECK(group.isEmpty(), QStringLiteral("group %1 reads \"%2\"").arg(value).arg(group));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(fuzz::bytes(data, size));
    checkAmount(input);
    checkHelpers(input);
    return 0;
}
