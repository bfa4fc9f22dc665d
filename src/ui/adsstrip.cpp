/*
 * Shows a 70-pixel strip holding a web page in place of a footer widget while a site answers and
 * the database holds more than three documents. Two timers alternate. The ads timer probes the
 * page address until the site answers; then the check timer takes over and probes until the site
 * is gone, which hides the strip and restarts the ads timer. A probe result goes to siteAnswered
 * or siteChecked by which timer is running, and mProbing keeps probes from overlapping.
 */
#include "adsstrip.h"

#include "appstate.h"
#include "dberror.h"
#include "documentrepository.h"
#include "urlprobe.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

constexpr int adsInterval = 120000;
constexpr int checkInterval = 30000;

// Only a positive whole number counts; an unset, zero, negative or non-numeric value gives
// `fallback`.
int intervalFromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace

QString AdsStrip::pageUrl()
{
    const QString overridden = qEnvironmentVariable("SARVEK_ADS_URL");
    return overridden.isEmpty() ? AppState::instance().adsPageUrl : overridden;
}

AdsStrip::AdsStrip(QWidget *footer, QWidget *parent)
    : QWidget(parent)
    , mFooter(footer)
    , mPage(new QTextBrowser(this))
    , mProbe(new UrlProbe(this))
    , mNetwork(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("pnlAds"));
    setFixedHeight(70);
    hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mPage->setObjectName(QStringLiteral("WebBrowser1"));
    mPage->setOpenExternalLinks(true);
    mPage->setFrameShape(QFrame::NoFrame);
    mPage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(mPage);

    mAdsTimer.setInterval(intervalFromEnvironment("SARVEK_ADS_INTERVAL_MS", adsInterval));
    mCheckTimer.setInterval(intervalFromEnvironment("SARVEK_ADS_CHECK_INTERVAL_MS", checkInterval));
    connect(&mAdsTimer, &QTimer::timeout, this, &AdsStrip::adsTick);
    connect(&mCheckTimer, &QTimer::timeout, this, &AdsStrip::checkTick);
    connect(mProbe, &UrlProbe::finished, this, [this](bool reachable) {
        // The flag is cleared before the dispatch, so the next tick can probe again.
        mProbing = false;
        mAdsTimer.isActive() ? siteAnswered(reachable) : siteChecked(reachable);
    });
    mAdsTimer.start();
}

AdsStrip::~AdsStrip()
{
    if (mPageReply)
        mPageReply->abort();
}

void AdsStrip::adsTick()
{
    if (mProbing)
        return;
    mProbing = true;
    mProbe->check(pageUrl());
}

void AdsStrip::checkTick()
{
    // Checks run only in the check phase. A tick during the ads phase, or while a probe is
    // running, does nothing.
    if (mAdsTimer.isActive() || mProbing)
        return;
    mProbing = true;
    mProbe->check(pageUrl());
}

void AdsStrip::siteAnswered(bool reachable)
{
    if (!reachable)
        return;
    // The phases switch as soon as the site answers, even when the document count fails or is 3 or
    // less. The page is then not asked for again until the site goes away and comes back.
    mAdsTimer.stop();
    mCheckTimer.start();
    int documents = 0;
    try {
        documents = DocumentRepository(AppState::instance().database).count();
    } catch (const DbError &) {
        return; // no documents to speak of: the footer stays
    }
    if (documents > 3)
        requestPage();
}

void AdsStrip::siteChecked(bool reachable)
{
    if (reachable)
        return;
    mCheckTimer.stop();
    mAdsTimer.start();
    if (mPageReply)
        mPageReply->abort();
    showStrip(false);
}

void AdsStrip::requestPage()
{
    // The cache is neither read nor written, and a stalled transfer ends after 10 seconds.
    QNetworkRequest request{UrlProbe::address(pageUrl())};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(10000);
    mPageReply = mNetwork->get(request);
    // The lambda captures this very reply, so pageArrived gets it even if mPageReply is later
    // replaced.
    connect(mPageReply, &QNetworkReply::finished, this, [this, reply = mPageReply.data()] { pageArrived(reply); });
}

void AdsStrip::pageArrived(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!mCheckTimer.isActive())
        return; // the site went away meanwhile
    // A page that could not be loaded still takes the footer's place, empty, until the next
    // check finds the site gone.
    mPage->setHtml(reply->error() == QNetworkReply::NoError ? QString::fromUtf8(reply->readAll()) : QString());
    showStrip(true);
}

void AdsStrip::showStrip(bool strip)
{
    // Nothing is done and no signal is sent when both widgets already show the wanted state.
    // Visibility is judged relative to the parent, so this holds while the window is hidden too.
    if (isVisibleTo(parentWidget()) == strip && mFooter->isVisibleTo(parentWidget()) == !strip)
        return;
    mFooter->setVisible(!strip);
    setVisible(strip);
    emit shownChanged(strip);
}

} // namespace sarvek::ui
