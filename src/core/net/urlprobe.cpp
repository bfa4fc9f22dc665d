/*
 * Checks whether a web address answers by sending one GET request and reporting through finished()
 * when an HTTP status arrives, when the reply ends, or when the deadline aborts it. check() starts
 * the request and its timer; settle() cuts the reply's connections so each check reports once,
 * reads the status and schedules the reply's deletion. isUrlReachable wraps a probe owned by the
 * context object and deletes it after its one answer.
 */
#include "urlprobe.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace sarvek {

UrlProbe::UrlProbe(QObject *parent)
    : QObject(parent)
    , mManager(new QNetworkAccessManager(this))
{}

QUrl UrlProbe::address(const QString &url)
{
    const QString lower = url.toLower();
    if (lower.startsWith(QLatin1StringView("http://")) || lower.startsWith(QLatin1StringView("https://")))
        return QUrl(url);
    return QUrl(QStringLiteral("http://") + url);
}

void UrlProbe::check(const QString &url)
{
    QNetworkRequest request(address(url));
    // No redirect following and no cache, so the status judged is the one this server sends now.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("InetURL:/1.0"));
    QNetworkReply *reply = mManager->get(request);

    // The timer is a child of the reply and dies with it; on time-out abort ends the reply,
    // finished follows, and with no status the check is false.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(mTimeoutMs);

    // The status line is all that counts: settle as soon as it arrives, not after the body.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            settle(reply);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { settle(reply); });
}

void UrlProbe::settle(QNetworkReply *reply)
{
    // With every connection from the reply to this probe dropped, a later metaDataChanged or
    // finished settles nothing, so finished() is emitted once per check.
    disconnect(reply, nullptr, this, nullptr);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool reachable = status == 200 || status == 302;
    // Deleting a reply that still runs cancels the rest of its transfer.
    reply->deleteLater();
    emit finished(reachable);
}

void isUrlReachable(const QString &url, QObject *context, std::function<void(bool)> done, int timeoutMs)
{
    auto *probe = new UrlProbe(context);
    probe->setTimeout(timeoutMs);
    // The context is the receiver and the probe's parent, so destroying it drops both the call to
    // done and the probe.
    QObject::connect(probe, &UrlProbe::finished, context, [probe, done = std::move(done)](bool reachable) {
        probe->deleteLater();
        done(reachable);
    });
    probe->check(url);
}

} // namespace sarvek
