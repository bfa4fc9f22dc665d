#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;
class QTextBrowser;

namespace sarvek {
class UrlProbe;
}

namespace sarvek::ui {

// The advertisement strip that may take the footer's place. Every two minutes it asks whether
// the maker's site answers; once it does, and the firm has more than three documents, the
// page is fetched and shown in the strip (Qt's rich-text view: no scripts run), and the site
// is checked every thirty seconds; when it stops answering, the footer comes back. Nothing
// waits on the network in the interface's thread.
class AdsStrip : public QWidget
{
    Q_OBJECT

public:
    AdsStrip(QWidget *footer, QWidget *parent = nullptr);
    ~AdsStrip() override;

    QTimer *adsTimer() { return &mAdsTimer; }
    QTimer *checkTimer() { return &mCheckTimer; }
    QTextBrowser *page() const { return mPage; }

    // The address of the page, and the two intervals; the environment may shorten them
    // (SARVEK_ADS_URL, SARVEK_ADS_INTERVAL_MS, SARVEK_ADS_CHECK_INTERVAL_MS).
    static QString pageUrl();

signals:
    // The strip replaced the footer, or the footer came back.
    void shownChanged(bool stripShown);

private:
    void adsTick();
    void checkTick();
    void siteAnswered(bool reachable);
    void siteChecked(bool reachable);
    void requestPage();
    void pageArrived(QNetworkReply *reply);
    void showStrip(bool strip);

    QWidget *mFooter;
    QTextBrowser *mPage;
    QTimer mAdsTimer;
    QTimer mCheckTimer;
    UrlProbe *mProbe;
    QNetworkAccessManager *mNetwork;
    QPointer<QNetworkReply> mPageReply;
    bool mProbing = false;
};

} // namespace sarvek::ui
