/*
 * Integration tests of the shop link over a real mosquitto. Each test gets a fresh TTestBroker
 * with users k1, k2, k3 and the station, plus a TShopMonitor that fills a TShopFloor; kiosk links
 * are built as the test needs them. Messages travel asynchronously, so each check goes through
 * WaitFor, which runs the event loop until the floor or a link shows the expected result. The
 * tests cover delivery and acknowledgement, buffering while the broker is away, refusal of a wrong
 * password and of another kiosk's topics, and the offline state after a kill or a clean stop.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <memory>

#include "ShopWait.h"
#include "shop/uMqttClient.h"
#include "shop/uShopLink.h"
#include "shop/uShopMonitor.h"

namespace {

// The station's broker user. Acknowledgements carry it as their sender.
const QString Station = QStringLiteral("attendant");

// A broker with three kiosks and the station, the station reading the shop.
class ShopLinkTest : public testing::Test {
protected:
    void SetUp() override {
        // Users go in before start, because the broker reads its password file when it starts.
        for (const char* kiosk : {"k1", "k2", "k3"}) broker.addUser(kiosk, QString(kiosk) + "-pw");
        broker.addUser(Station, "station-pw");
        broker.start();
        // The monitor is built after the broker listens. Members are destroyed in reverse order,
        // so the monitor goes before the floor it fills and the broker it reads.
        monitor = std::make_unique<TShopMonitor>(broker.settingsFor(Station, "station-pw"), floor);
    }

    std::unique_ptr<TMqttShopLink> kiosk(const QString& name) {
        // Passwords follow SetUp's name-plus-"-pw" rule, and the site matches settingsFor's
        // default.
        return std::make_unique<TMqttShopLink>(broker.settingsFor(name, name + "-pw"), "forecourt");
    }

    TKioskStateKind kindOf(const QString& kiosk) const {
        const auto tile = floor.kiosks().find(kiosk);
        // A kiosk missing from the floor counts as Offline here. shows therefore also checks
        // presence, so a kiosk never seen does not pass as reported offline.
        return tile == floor.kiosks().end() ? TKioskStateKind::Offline : tile->second.state.kind;
    }

    bool shows(const QString& kiosk, TKioskStateKind kind) const {
        return floor.kiosks().contains(kiosk) && kindOf(kiosk) == kind;
    }

    TTestBroker broker;
    TShopFloor floor;
    std::unique_ptr<TShopMonitor> monitor;
};

TKioskState SaleOf(int lines, double total) {
    TKioskState state;
    state.kind = TKioskStateKind::Sale;
    state.saleId = 1;
    state.lines = lines;
    state.total = total;
    return state;
}

}  // namespace

TEST_F(ShopLinkTest, StatesAndCallsReachTheStationAndItsAnswerTheKiosk) {
    auto k1 = kiosk("k1");
    auto k2 = kiosk("k2");
    QList<TShopAck> acks;
    QObject::connect(k2.get(), &TShopLink::acknowledged,
                     [&](const TShopAck& ack) { acks.append(ack); });
    k1->publishState(SaleOf(3, 9.4));
    ASSERT_TRUE(WaitFor([&] { return shows("k1", TKioskStateKind::Sale); }, "k1's sale"));
    EXPECT_DOUBLE_EQ(floor.kiosks().at("k1").state.total, 9.4);

    ASSERT_TRUE(WaitFor([&] { return k2->connected(); }, "k2 connected"));
    const TKioskEvent call =
        TKioskEvent::make(TKioskEventKind::AssistanceCalled, QDateTime::currentDateTimeUtc());
    k2->publishEvent(call);
    ASSERT_TRUE(WaitFor([&] { return floor.openCalls().size() == 1; }, "k2's call"));
    const TShopCall open = floor.openCalls().first();
    EXPECT_EQ(open.kiosk, "k2");
    EXPECT_EQ(open.event.id, call.id);

    // The monitor answers the call. k2 should receive an acknowledgement with the call's id and
    // the station as sender, and the floor's open list should empty.
    ASSERT_TRUE(monitor->acknowledge(open));
    ASSERT_TRUE(WaitFor([&] { return !acks.isEmpty(); }, "the acknowledgement at k2"));
    EXPECT_EQ(acks.first().eventId, call.id);
    EXPECT_EQ(acks.first().by, Station);
    EXPECT_TRUE(floor.openCalls().isEmpty());
}

// The kiosk sells on while the broker is away: publishing never waits for it, and what
// happened meanwhile (the newest state, every event once) reaches the station when it is back.
TEST_F(ShopLinkTest, TheBrokerAwayCostsNothingAndLosesNothing) {
    auto k1 = kiosk("k1");
    k1->publishState(SaleOf(1, 1.0));
    ASSERT_TRUE(WaitFor([&] { return shows("k1", TKioskStateKind::Sale); }, "k1's first sale"));
    broker.stop();
    // The link must notice the loss itself before the offline publishing starts.
    ASSERT_TRUE(WaitFor([&] { return !k1->connected(); }, "k1 to see the broker gone"));

    QElapsedTimer timer;
    timer.start();
    QList<TKioskEvent> events;
    for (int line = 2; line <= 50; ++line) {
        k1->publishState(SaleOf(line, line * 1.0));
        if (line % 10 == 0) {
            events.append(TKioskEvent::make(TKioskEventKind::AgeCheckWaiting,
                                            QDateTime::currentDateTimeUtc(), "Cider"));
            k1->publishEvent(events.last());
        }
    }
    EXPECT_LT(timer.elapsed(), 200) << "publishing waited for the broker";

    broker.start();
    // 20 s leaves room for the link to notice the broker back and reconnect.
    ASSERT_TRUE(WaitFor(
        [&] {
            // Requiring 50 lines proves the newest state arrived, not just some sale.
            return shows("k1", TKioskStateKind::Sale) && floor.kiosks().at("k1").state.lines == 50;
        },
        "k1's newest state after the broker came back", 20000));
    // Every one of the five events must reach the floor as an open call.
    ASSERT_TRUE(WaitFor([&] { return floor.openCalls().size() == events.size(); },
                        "every event of the time away"));
}

TEST_F(ShopLinkTest, AWrongPasswordIsRefused) {
    // k3 exists on the broker, but this password is not its own.
    auto intruder = std::make_unique<TMqttShopLink>(broker.settingsFor("k3", "guess"), "forecourt");
    intruder->publishState(SaleOf(1, 1.0));
    auto k1 = kiosk("k1");  // its state arriving is the sign the intruder's had time to
    k1->publishState(SaleOf(2, 2.0));
    ASSERT_TRUE(WaitFor([&] { return shows("k1", TKioskStateKind::Sale); }, "k1's sale"));
    ASSERT_TRUE(WaitFor([&] { return k1->connected(); }, "k1 connected"));
    // The link stays unconnected, and nothing arrives under k3 because its state never passed the
    // broker.
    EXPECT_FALSE(intruder->connected());
    EXPECT_FALSE(floor.kiosks().contains("k3"));
}

// A kiosk's account writes its own topics only: what it sends on another's is dropped by the
// broker, while its own message sent after it arrives.
TEST_F(ShopLinkTest, AKioskCannotWriteAnotherKiosksTopics) {
    // A bare client, without the shop link, can publish on any topic, so the access list alone
    // decides what gets through.
    TMqttClient k1("k1-raw", {"127.0.0.1", broker.port(), "k1", "k1-pw"}, std::nullopt, {}, {});
    k1.start();
    ASSERT_TRUE(WaitFor([&] { return k1.connected(); }, "k1 connected"));
    // Retained, so what the broker let through reaches the station however late it subscribes.
    const auto send = [&](const QString& topic, const QByteArray& payload) {
        ASSERT_TRUE(k1.publish({topic.toUtf8(), payload, 1, true})) << topic.toStdString();
    };
    // Both writes go to k2's topics under k1's account. publish returning true only means the
    // client took the message, not that the broker forwarded it.
    send(TShopTopics::state("forecourt", "k2"), KioskStateJson(SaleOf(1, 1)));
    send(TShopTopics::event("forecourt", "k2"),
         KioskEventJson(TKioskEvent::make(TKioskEventKind::AssistanceCalled,
                                          QDateTime::currentDateTimeUtc())));
    // k1's own state goes last. Its arrival is the point at which the earlier messages would have
    // been seen too, had the broker let them through.
    send(TShopTopics::state("forecourt", "k1"), KioskStateJson(SaleOf(1, 1)));
    ASSERT_TRUE(WaitFor([&] { return shows("k1", TKioskStateKind::Sale); }, "k1's own state"));
    EXPECT_FALSE(floor.kiosks().contains("k2"));
    EXPECT_TRUE(floor.openCalls().isEmpty());
}

// A kiosk that dies leaves its last will: the station shows it offline; one that stops
// cleanly says so itself.
TEST_F(ShopLinkTest, AKilledKioskShowsOffline) {
    QProcess killed;
    // The helper's error output appears in the test's output.
    killed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    killed.start(QStringLiteral(KIOSK_SHOP_KIOSK),
                 {QString::number(broker.port()), "k1", "k1-pw", "forecourt"});
    ASSERT_TRUE(WaitFor([&] { return shows("k1", TKioskStateKind::Sale); }, "the kiosk's sale"));
    // SIGKILL leaves no clean disconnect, so only the broker's delivery of the will can turn k1
    // offline.
    killed.kill();
    killed.waitForFinished(5000);
    ASSERT_TRUE(WaitFor([&] { return shows("k1", TKioskStateKind::Offline); }, "k1 offline"));

    auto k2 = kiosk("k2");
    k2->publishState(SaleOf(1, 1.0));
    ASSERT_TRUE(WaitFor([&] { return shows("k2", TKioskStateKind::Sale); }, "k2's sale"));
    // Destroying the link is the clean stop; the floor should show k2 offline from the link's own
    // message.
    k2.reset();
    ASSERT_TRUE(WaitFor([&] { return shows("k2", TKioskStateKind::Offline); }, "k2 offline"));
}
