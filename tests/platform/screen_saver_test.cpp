// The screen-saver hold on a private D-Bus session bus started for these
// tests, against a fake org.freedesktop.ScreenSaver service that records the
// calls it gets and grants a cookie of its own for each hold.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/qt/qt_screen_saver.h"

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");

struct Call {
    QString member;
    QVariantList arguments;
    quint32 granted = 0;  // the cookie an Inhibit call was answered with
};

// Answers on the bus's own thread or its own, never on the test's, so that
// the test may block on a call to it.
class FakeScreenSaver final : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != Service) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        Call call{message.member(), message.arguments()};
        if (message.member() == "Inhibit" && message.signature() == "ss") {
            call.granted = nextCookie_;
            nextCookie_ += 7;
            connection.send(message.createReply(QVariant::fromValue(call.granted)));
        } else if (message.member() == "UnInhibit" && message.signature() == "u") {
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        }
        calls_.push_back(call);
        return true;
    }

    std::vector<Call> Calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    quint32 nextCookie_ = 1001;
};

// Runs the event loop until done() holds; false if it never does.
bool WaitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return true;
}

void ExpectInhibit(const Call& call, const QString& reason) {
    EXPECT_EQ(call.member, "Inhibit");
    EXPECT_EQ(call.arguments, QVariantList({QStringLiteral("velbor"), reason}));
}

void ExpectUnInhibit(const Call& call, quint32 cookie) {
    EXPECT_EQ(call.member, "UnInhibit");
    EXPECT_EQ(call.arguments, QVariantList({QVariant::fromValue(cookie)}));
}

// The fake service on a connection of its own, for one test.
class ScreenSaverTest : public ::testing::Test {
  protected:
    ScreenSaverTest()
        : connectionName_(QStringLiteral("fake-screen-saver-%1").arg(++Connections)),
          service_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)) {
        fake_.moveToThread(&fakeThread_);
        fakeThread_.start();
    }
    ~ScreenSaverTest() override {
        service_.unregisterObject(Path);
        if (registered_) service_.unregisterService(Service);
        QDBusConnection::disconnectFromBus(connectionName_);
        fakeThread_.quit();
        fakeThread_.wait();
    }

    void SetUp() override {
        ASSERT_TRUE(service_.isConnected()) << service_.lastError().message().toStdString();
        ASSERT_TRUE(service_.registerVirtualObject(Path, &fake_));
        registered_ = service_.registerService(Service);
        ASSERT_TRUE(registered_) << service_.lastError().message().toStdString();
    }

    std::vector<Call> Calls() const { return fake_.Calls(); }
    bool CallsReach(std::size_t count) const {
        return WaitFor([&] { return Calls().size() >= count; });
    }
    void UnregisterTheService() {
        ASSERT_TRUE(service_.unregisterService(Service));
        registered_ = false;
    }

  private:
    static inline int Connections = 0;
    QString connectionName_;
    QDBusConnection service_;
    FakeScreenSaver fake_;
    QThread fakeThread_;
    bool registered_ = false;
};

TEST_F(ScreenSaverTest, InhibitAsksOnceAndReleaseGivesItsCookieBack) {
    {
        qtplatform::DBusScreenSaver saver;
        saver.Inhibit("A game is running");
        saver.Inhibit("A second game");  // already held
        ASSERT_TRUE(WaitFor([&] { return saver.Held(); }));
        saver.Release();
        EXPECT_FALSE(saver.Held());
        saver.Release();
        ASSERT_TRUE(CallsReach(2));

        saver.Inhibit("Another game");
        ASSERT_TRUE(WaitFor([&] { return saver.Held(); }));
    }  // gone while held: the destructor gives the cookie back before it returns
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    ExpectInhibit(calls[0], "A game is running");
    ExpectUnInhibit(calls[1], calls[0].granted);
    ExpectInhibit(calls[2], "Another game");
    ExpectUnInhibit(calls[3], calls[2].granted);
    EXPECT_NE(calls[0].granted, calls[2].granted);
}

TEST_F(ScreenSaverTest, ACookieStillToComeIsGivenBackWhenNoLongerWanted) {
    {
        SCOPED_TRACE("released before the answer");
        qtplatform::DBusScreenSaver saver;
        saver.Inhibit("Released at once");
        EXPECT_TRUE(saver.Asking());
        saver.Release();
        ASSERT_TRUE(WaitFor([&] { return !saver.Asking(); }));
        EXPECT_FALSE(saver.Held());
        ASSERT_TRUE(CallsReach(2));
    }
    {
        SCOPED_TRACE("gone before the answer");
        qtplatform::DBusScreenSaver saver;
        saver.Inhibit("Gone at once");
    }
    {
        SCOPED_TRACE("released and gone before the answer");
        qtplatform::DBusScreenSaver saver;
        saver.Inhibit("Released and gone");
        saver.Release();
    }
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 6u);
    ExpectInhibit(calls[0], "Released at once");
    ExpectUnInhibit(calls[1], calls[0].granted);
    ExpectInhibit(calls[2], "Gone at once");
    ExpectUnInhibit(calls[3], calls[2].granted);
    ExpectInhibit(calls[4], "Released and gone");
    ExpectUnInhibit(calls[5], calls[4].granted);
}

TEST_F(ScreenSaverTest, InhibitingAgainBeforeTheAnswerKeepsTheOneHold) {
    {
        qtplatform::DBusScreenSaver saver;
        saver.Inhibit("First");
        saver.Release();
        saver.Inhibit("Second");
        ASSERT_TRUE(WaitFor([&] { return saver.Held(); }));
        EXPECT_EQ(Calls().size(), 1u);
    }
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    ExpectInhibit(calls[0], "First");
    ExpectUnInhibit(calls[1], calls[0].granted);
}

TEST_F(ScreenSaverTest, ABusWithoutTheServiceIsNamedOnceAndHoldsNothing) {
    UnregisterTheService();
    testing::internal::CaptureStderr();
    {
        qtplatform::DBusScreenSaver saver;
        for (int attempt = 0; attempt < 2; ++attempt) {
            saver.Inhibit("No one answers");
            ASSERT_TRUE(WaitFor([&] { return !saver.Asking(); }));
            EXPECT_FALSE(saver.Held());
            saver.Release();
        }
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string start = "velbor: the screen saver cannot be held off: ";
    EXPECT_EQ(printed.rfind(start, 0), 0u) << printed;
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line: " << printed;
    EXPECT_TRUE(Calls().empty());
}

TEST(ScreenSaverWithoutABusTest, DoesNothingAndPrintsNothing) {
    const QDBusConnection nowhere =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nowhere");
    ASSERT_FALSE(nowhere.isConnected());
    testing::internal::CaptureStderr();
    {
        qtplatform::DBusScreenSaver saver(nowhere);
        saver.Inhibit("No bus");
        EXPECT_FALSE(saver.Asking());
        EXPECT_FALSE(saver.Held());
        saver.Release();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    QDBusConnection::disconnectFromBus("nowhere");
}

}  // namespace

// A session bus of the tests' own, so that the desktop's is never touched:
// every connection the tests make, the screen saver's included, goes to it.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    while (daemon.waitForStarted() && !daemon.canReadLine() && daemon.waitForReadyRead(10000)) {
    }
    const QByteArray address = daemon.readLine().trimmed();
    if (address.isEmpty()) {
        std::fprintf(stderr, "screen_saver_test: dbus-daemon gave no bus address: %s %s\n",
                     daemon.errorString().toLocal8Bit().constData(),
                     daemon.readAllStandardError().constData());
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    const int result = RUN_ALL_TESTS();
    daemon.terminate();
    daemon.waitForFinished();
    return result;
}
