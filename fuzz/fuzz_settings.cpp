// The remembered-user file (UserInfo/UserInfo.ini). Any file reads without fault, and what it
// reads is saved and read back unchanged; any four texts saved are read back as they were,
// except that the photo is always a bare file name inside the folder, never the file itself.

#include "fuzzsupport.h"
#include "remembereduser.h"

#include <QDir>
#include <QFile>

using namespace sarvek;

namespace {

QString folder()
{
    static const QString dir = [] {
        const QString d = QDir(fuzz::scratchDir()).filePath(QStringLiteral("UserInfo")) + u'/';
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

QString describe(const RememberedUser &u)
{
    return QStringLiteral("id \"%1\" name \"%2\" email \"%3\" photo \"%4\"").arg(u.userId, u.userName, u.userEmail, u.photo);
}

// A name that, put after the folder, names a file in it other than the INI.
bool barePhotoName(const QString &name)
{
    return !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u".."
           && name.compare(QStringLiteral("UserInfo.ini"), Qt::CaseInsensitive) != 0;
}

// What the photo must read back as: the name itself when it is bare, else anything bare.
bool samePhoto(const QString &saved, const QString &read)
{
    if (!barePhotoName(read) || read != read.trimmed())
        return false;
    return barePhotoName(saved.trimmed()) ? read == saved.trimmed() : true;
}

bool same(const RememberedUser &a, const RememberedUser &b)
{
    return a.userId == b.userId && a.userName == b.userName && a.userEmail == b.userEmail && samePhoto(a.photo, b.photo);
}

void saveAndReload(const RememberedUser &user, const QString &origin)
{
    QFile::remove(RememberedUser::filePath(folder()));
    user.save(folder());
    const RememberedUser again = RememberedUser::load(folder());
    FUZZ_CHECK(same(user, again), origin + QStringLiteral("\nsaved   ") + describe(user) + QStringLiteral("\nread as ") + describe(again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    {
        QFile file(RememberedUser::filePath(folder()));
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            fuzz::fail("the file is written", file.errorString());
    }
    const RememberedUser read = RememberedUser::load(folder());
    saveAndReload(read, QStringLiteral("a file read"));

    // The same bytes as four texts, separated by the byte 0x1F.
    const QList<QByteArray> parts = input.split('\x1F');
    RememberedUser user;
    QString *fields[] = {&user.userId, &user.userName, &user.userEmail, &user.photo};
    for (qsizetype i = 0; i < std::min<qsizetype>(4, parts.size()); ++i)
        *fields[i] = QString::fromUtf8(parts[i]);
    saveAndReload(user, QStringLiteral("texts"));
    return 0;
}
