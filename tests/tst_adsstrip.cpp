/*
 * Tests the advertisement strip against a small HTTP server on the loopback address. With three
 * stored documents the page never shows. With four, the page takes the footer's place while the
 * site answers, gives way when the site stops and returns when it comes back. A slow answer must
 * not stall the event loop. The fixture points the strip at the server and shortens both timers to
 * 40 ms through environment variables before building the strip, and removes the variables
 * afterwards.
 */
#include "adsstrip.h"
#include "appstate.h"
#include "guitest.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBrowser>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// The maker's site on 127.0.0.1: the advertisement page, answered at once or after a delay.
class AdsSite : public QTcpServer
{
public:
    AdsSite()
    {
        // Each accepted socket is answered from its own readyRead. The sockets are children of the
        // server, as nextPendingConnection gives them.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
        // Listening on port 0 lets the system pick a port; it is kept so that comeBack can listen
        // on the same one after close().
        QVERIFY(listen(QHostAddress::LocalHost));
        mPort = serverPort();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/sarvekads/sarvekads.html").arg(mPort); }
    void comeBack() { QVERIFY(listen(QHostAddress::LocalHost, mPort)); }
    int delayMs = 0;
    int requests = 0;

private:
    void answer(QTcpSocket *socket)
    {
        // A request is answered only when the blank line ending its headers arrives within a
        // single read.
        if (!socket->readAll().contains("\r\n\r\n"))
            return;
        ++requests;
        const QByteArray body = "<html><body><p>آگهی سروک</p></body></html>";
        // Content-Length counts the bytes of the UTF-8 body, not its characters.
        const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                                 + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        // The reply waits delayMs on a timer tied to the socket, so the server never blocks, and a
        // socket deleted first takes the pending reply with it.
        QTimer::singleShot(delayMs, socket, [socket, reply] {
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }

    quint16 mPort = 0;
};

// Odd indexes are stored as invoices and even ones as pre-invoices, so the count spans both kinds:
// 4 gives two of each.
void storeDocuments(int count)
{
    for (int i = 1; i <= count; ++i)
        AppState::instance().database.exec(
            QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Mode) VALUES (?, ?)"),
            {i, i % 2 ? InvoiceModeCode : PreInvoiceModeCode});
}

struct Fixture
{
    // The variables are set before the strip is constructed; defaults() shows the intervals the
    // strip uses without them.
    explicit Fixture(const AdsSite &site)
    {
        qputenv("SARVEK_ADS_URL", site.url().toUtf8());
        qputenv("SARVEK_ADS_INTERVAL_MS", "40");
        qputenv("SARVEK_ADS_CHECK_INTERVAL_MS", "40");
        home.openDatabase();
        footer = new QWidget(&window);
        strip = new AdsStrip(footer, &window);
        window.show();
    }
    // The variables are unset so that a later test sees the default address and intervals.
    ~Fixture()
    {
        qunsetenv("SARVEK_ADS_URL");
        qunsetenv("SARVEK_ADS_INTERVAL_MS");
        qunsetenv("SARVEK_ADS_CHECK_INTERVAL_MS");
    }

    TestHome home;
    QWidget window;
    QWidget *footer;
    AdsStrip *strip;
};

} // namespace

class TestAdsStrip : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        TestHome home;
        QWidget footer;
        AdsStrip strip(&footer);
        // Without the variables: 120 s between page loads and 30 s between checks, with the check
        // timer idle until a site has answered.
        QCOMPARE(strip.adsTimer()->interval(), 120000);
        QCOMPARE(strip.checkTimer()->interval(), 30000);
        QVERIFY(strip.adsTimer()->isActive());
        QVERIFY(!strip.checkTimer()->isActive());
        QVERIFY(AdsStrip::pageUrl().endsWith(QStringLiteral("/sarvekads/sarvekads.html")));
        QCOMPARE(strip.height(), 70);
    }

    void threeDocumentsNeverShowThePage()
    {
        AdsSite site;
        Fixture f(site);
        storeDocuments(3);
        QTRY_VERIFY(f.strip->checkTimer()->isActive()); // the site answered
        // 150 ms spans several 40 ms ticks, so the strip had a few chances to show the page and
        // did not.
        QTest::qWait(150);
        QVERIFY(f.footer->isVisible());
        QVERIFY(!f.strip->isVisible());
        QCOMPARE(site.requests >= 1, true);
        QVERIFY(f.strip->page()->toPlainText().isEmpty());
    }

    void fourDocumentsShowThePageUntilTheSiteStops()
    {
        AdsSite site;
        Fixture f(site);
        storeDocuments(4);
        QTRY_VERIFY(f.strip->isVisible());
        QVERIFY(!f.footer->isVisible());
        QVERIFY(f.strip->page()->toPlainText().contains(QStringLiteral("آگهی سروک")));

        // close() stops listening. The strip must fall back to the footer while its page timer
        // keeps running for a later try.
        site.close(); // the site stops answering
        QTRY_VERIFY(f.footer->isVisible());
        QVERIFY(!f.strip->isVisible());
        QVERIFY(f.strip->adsTimer()->isActive());

        // The site listens again on the same port, so the same URL works and the strip returns.
        site.comeBack();
        QTRY_VERIFY(f.strip->isVisible());
    }

    void theInterfaceKeepsRunningDuringASlowAnswer()
    {
        AdsSite site;
        // Each answer is held back 600 ms, longer than many 40 ms ticks of the strip.
        site.delayMs = 600;
        Fixture f(site);
        storeDocuments(5);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(10);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.strip->isVisible(), 5000);
        // While the answers were pending the event loop kept turning.
        QVERIFY2(ticks > clock.elapsed() / 10 / 3, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(clock.elapsed())));
    }
};

QTEST_MAIN(TestAdsStrip)
#include "tst_adsstrip.moc"
