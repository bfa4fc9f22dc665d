#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace sarvek {

// Asks whether a web site answers, without blocking the thread: check() returns at once and
// finished() follows once per check. A site is reachable exactly when it answers with the
// status 200 or 302; redirects are not followed, and every failure (no network, no name, a
// refused connection, another status, no answer within the time-out) is simply false.
class UrlProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 5000;

    explicit UrlProbe(QObject *parent = nullptr);

    // How long one check may take before it counts as unreachable.
    void setTimeout(int milliseconds) { mTimeoutMs = milliseconds; }
    int timeout() const { return mTimeoutMs; }

    // The address asked for `url`: "http://" is put in front when it names no web scheme.
    static QUrl address(const QString &url);

    void check(const QString &url);

signals:
    void finished(bool reachable);

private:
    void settle(QNetworkReply *reply);

    QNetworkAccessManager *mManager;
    int mTimeoutMs = DefaultTimeoutMs;
};

// One check of `url` whose answer goes to `done`; nothing is called when `context` is
// destroyed first.
void isUrlReachable(const QString &url, QObject *context, std::function<void(bool reachable)> done,
                    int timeoutMs = UrlProbe::DefaultTimeoutMs);

} // namespace sarvek
