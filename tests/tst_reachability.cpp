/*
 * Tests UrlProbe and isUrlReachable against a loopback HTTP server that sends a fixed reply for
 * each path and records every path it is asked for. Each case builds an address with the server's
 * port, starts a check, and waits for the finished signal or the callback. It then compares the
 * reachable answer with the paths the server saw. initTestCase opens and drops a second server to
 * get a port that nothing here listens on. init empties the record before each test function and
 * each data row.
 */
#include "net/urlprobe.h"

#include <QHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace sarvek;

namespace {

// A web server on 127.0.0.1 that answers each path with a canned response and never answers
// "/slow". It records the paths asked for.
class CannedServer : public QTcpServer
{
public:
    CannedServer()
    {
        connect(this, &QTcpServer::newConnection, this, &CannedServer::acceptAll);
        // With no port given, listen takes any free loopback port; initTestCase checks that it
        // succeeded.
        listen(QHostAddress::LocalHost);
    }

    // Paths in order of arrival, compared whole with each row's expected list, so one extra
    // request fails the test.
    QStringList requested;

private:
    static QByteArray response(const QByteArray &path)
    {
        static const QHash<QByteArray, QByteArray> canned{
            {"/ok", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
            {"/found", "HTTP/1.1 302 Found\r\nLocation: /missing\r\nContent-Length: 0\r\n\r\n"},
            {"/moved", "HTTP/1.1 301 Moved Permanently\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n"},
            {"/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
            {"/broken", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"},
        };
        // A path without a canned reply gives an empty array, so the client gets no bytes before
        // the socket closes.
        return canned.value(path);
    }

    void acceptAll()
    {
        // One newConnection signal can stand for several queued connections, so the loop takes all
        // of them.
        while (QTcpSocket *socket = nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    }

    void answer(QTcpSocket *socket)
    {
        // Headers can arrive over several readyRead signals, so the bytes gather in a property on
        // the socket until a blank line ends the header block.
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        // The request line reads like "GET /ok HTTP/1.1", so the second space-separated word is
        // the path; value(1) gives an empty path if it is missing.
        const QByteArray path = request.split(' ').value(1);
        requested << QString::fromLatin1(path);
        // "/slow" is recorded but gets no answer and the socket stays open, so only the client's
        // time-out can end the check.
        if (path == "/slow")
            return;
        socket->write(response(path));
        socket->disconnectFromHost();
    }
};

} // namespace

class TestReachability : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mServer.isListening());
        // closed is destroyed when initTestCase returns, so nothing in this test listens on
        // mClosedPort after that.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        mClosedPort = closed.serverPort();
    }

    void init() { mServer.requested.clear(); }

    void statusDecides_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QStringList>("asked");
        const QStringList none;
        QTest::newRow("200 without scheme") << "127.0.0.1:{port}/ok" << true << QStringList{"/ok"};
        // Status 302 counts as reachable and 301 does not. Neither one leads to a second request,
        // as the single expected path shows.
        QTest::newRow("302 is not followed") << "http://127.0.0.1:{port}/found" << true << QStringList{"/found"};
        QTest::newRow("301 is not followed") << "http://127.0.0.1:{port}/moved" << false << QStringList{"/moved"};
        QTest::newRow("404") << "127.0.0.1:{port}/missing" << false << QStringList{"/missing"};
        QTest::newRow("500") << "127.0.0.1:{port}/broken" << false << QStringList{"/broken"};
        QTest::newRow("scheme in capitals") << "HTTP://127.0.0.1:{port}/ok" << true << QStringList{"/ok"};
        QTest::newRow("closed port") << "127.0.0.1:{closed}/ok" << false << none;
        QTest::newRow("not an address") << "http://" << false << none;
    }

    void statusDecides()
    {
        QFETCH(QString, address);
        QFETCH(bool, reachable);
        QFETCH(QStringList, asked);
        address.replace(QStringLiteral("{port}"), QString::number(mServer.serverPort()))
            .replace(QStringLiteral("{closed}"), QString::number(mClosedPort));

        UrlProbe probe;
        probe.setTimeout(3000);
        QSignalSpy spy(&probe, &UrlProbe::finished);
        probe.check(address);
        // The 4000 ms wait is longer than the 3000 ms probe time-out, so a time-out still ends in
        // a signal rather than a failed wait.
        QVERIFY(spy.wait(4000));
        QCOMPARE(spy.at(0).at(0).toBool(), reachable);
        // A second finished signal or a second recorded path in this pause would break the two
        // checks that follow.
        QTest::qWait(50); // room for a redirect that should not be followed
        QCOMPARE(spy.size(), 1);
        QCOMPARE(mServer.requested, asked);
    }

    void secureAddressIsNotPrefixed()
    {
        QCOMPARE(UrlProbe::address(QStringLiteral("https://www.sarveksoft.ir/sarvekads/sarvekads.html")),
                 QUrl(QStringLiteral("https://www.sarveksoft.ir/sarvekads/sarvekads.html")));
    }

    // The check returns at once; the thread keeps running its timers until the time-out
    // settles the check as unreachable.
    void slowAnswerTimesOutWithoutBlocking()
    {
        UrlProbe probe;
        probe.setTimeout(400);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(20);

        QSignalSpy spy(&probe, &UrlProbe::finished);
        probe.check(QStringLiteral("127.0.0.1:%1/slow").arg(mServer.serverPort()));
        // check() must not emit finished before it returns.
        QCOMPARE(spy.size(), 0);
        QVERIFY(spy.wait(3000));
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(mServer.requested, QStringList{"/slow"});
        // A 400 ms time-out with a 20 ms ticker allows about 20 ticks. At least 5 shows that the
        // event loop kept running while the probe waited.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void answerGoesToALivingContextOnly()
    {
        const QString url = QStringLiteral("127.0.0.1:%1/ok").arg(mServer.serverPort());
        QObject context;
        std::optional<bool> answer;
        // The callback is bound to context, which lives until the end of the function, so the
        // answer arrives.
        isUrlReachable(url, &context, [&](bool reachable) { answer = reachable; });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, true);

        bool called = false;
        {
            QObject gone;
            // gone is destroyed at the end of this block, before any reply can arrive. The 300 ms
            // wait then shows that the callback is dropped instead of called.
            isUrlReachable(url, &gone, [&](bool) { called = true; });
        }
        QTest::qWait(300);
        QVERIFY(!called);
    }

private:
    CannedServer mServer;
    quint16 mClosedPort = 0;
};

QTEST_GUILESS_MAIN(TestReachability)
#include "tst_reachability.moc"
