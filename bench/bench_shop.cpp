// The shop link's speed. An event at a kiosk to the attendant station's model, while 20 kiosks
// publish their states on the shop's broker (each changes its state ten times a second), beside
// the broker's own round trip for the same path measured with mosquitto_pub and mosquitto_sub
// (a line to mosquitto_pub -l until mosquitto_sub prints it). And what the broker adds to a
// scan: the state the scan changed, published from the scan's thread (its handing over to the
// link's network thread), with a connected link beside none; the rest of the scan is the same
// work either way (bench_scan).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "BenchReport.h"
#include "TestBroker.h"
#include "shop/uKioskActivity.h"
#include "shop/uShopMonitor.h"
#include "shop/uShopPresence.h"
#include "support/WaitFor.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kKiosks = 20;
constexpr int kEvents = 200;
constexpr int kRoundTrips = 200;
constexpr int kScans = 2000;
constexpr int kWaitMs = 10000;
constexpr int kWarmUpMs = 200;
// Arrivals are looked for every millisecond, so the wait adds no more than that to a time.
constexpr int kPollMs = 1;
const QString kSite = QStringLiteral("bench");

QString KioskName(int i) {
    return QStringLiteral("kiosk%1").arg(i + 1);
}

double Seconds(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void Require(bool done, const char* what) {
    if (!done) throw std::runtime_error(std::string("timed out waiting for ") + what);
}

struct Shop {
    TTestBroker broker;
    TShopFloor floor;
    std::unique_ptr<TShopMonitor> station;
    std::vector<std::unique_ptr<TMqttShopLink>> kiosks;

    Shop() {
        for (int i = 0; i < kKiosks; ++i) broker.addUser(KioskName(i), QStringLiteral("pw"));
        broker.addUser(QStringLiteral("attendant"), QStringLiteral("pw"));
        broker.start();
        station = std::make_unique<TShopMonitor>(
            broker.settingsFor(QStringLiteral("attendant"), QStringLiteral("pw"), kSite), floor);
        for (int i = 0; i < kKiosks; ++i)
            kiosks.push_back(std::make_unique<TMqttShopLink>(
                broker.settingsFor(KioskName(i), QStringLiteral("pw"), kSite), kSite));
        Require(WaitFor(
                    [&] {
                        for (const auto& kiosk : kiosks)
                            if (!kiosk->connected()) return false;
                        return station->connected();
                    },
                    kWaitMs, kPollMs),
                "every kiosk and the station to connect");
    }
};

bench::Samples EventToStation(Shop& shop) {
    std::map<QString, SteadyClock::time_point> arrived;
    QObject::connect(&shop.floor, &TShopFloor::newCall,
                     [&](const TShopCall& call) { arrived[call.event.id] = SteadyClock::now(); });
    // Every kiosk's sale grows ten times a second meanwhile.
    QTimer load;
    int line = 0;
    QObject::connect(&load, &QTimer::timeout, [&] {
        ++line;
        for (const auto& kiosk : shop.kiosks) {
            TKioskState state;
            state.kind = TKioskStateKind::Sale;
            state.saleId = 1;
            state.lines = line;
            kiosk->publishState(state);
        }
    });
    load.start(100);
    bench::Samples samples;
    for (int i = 0; i < kEvents; ++i) {
        const TKioskEvent event =
            TKioskEvent::make(TKioskEventKind::AssistanceCalled, QDateTime::currentDateTimeUtc());
        const auto sent = SteadyClock::now();
        shop.kiosks[i % kKiosks]->publishEvent(event);
        Require(WaitFor([&] { return arrived.contains(event.id); }, kWaitMs, kPollMs), "an event");
        samples.add(Seconds(sent, arrived[event.id]));
        shop.floor.acknowledge(event.id);
    }
    return samples;
}

// The same path through the broker by its own tools: a kiosk's account publishes, the
// station's reads.
bench::Samples BrokerRoundTrip(const Shop& shop) {
    const QString port = QString::number(shop.broker.port());
    const QString topic = QStringLiteral("shop/%1/kiosk/kiosk1/event").arg(kSite);
    QProcess sub;
    sub.start(QStringLiteral("mosquitto_sub"),
              {"-p", port, "-u", "attendant", "-P", "pw", "-q", "1", "-t", topic});
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"),
              {"-p", port, "-u", "kiosk1", "-P", "pw", "-q", "1", "-t", topic, "-l"});
    Require(sub.waitForStarted() && pub.waitForStarted(), "mosquitto_sub and mosquitto_pub");
    // The subscription is in place once a first line goes through.
    QByteArray seen;
    const auto through = [&](const QByteArray& line, int waitMs) {
        pub.write(line + '\n');
        return WaitFor(
            [&] {
                seen += sub.readAllStandardOutput();
                return seen.contains(line);
            },
            waitMs, kPollMs);
    };
    // A line sent before the subscription is in place is lost: it is sent again until one comes.
    Require(WaitFor([&] { return through("warm-up", kWarmUpMs); }, kWaitMs, kPollMs),
            "mosquitto_sub's first line");
    bench::Samples samples;
    for (int i = 0; i < kRoundTrips; ++i) {
        const QByteArray line = "rt-" + QByteArray::number(i);
        const auto sent = SteadyClock::now();
        Require(through(line, kWaitMs), "a line through the broker");
        samples.add(Seconds(sent, SteadyClock::now()));
        seen.clear();
    }
    pub.closeWriteChannel();
    pub.waitForFinished();
    sub.terminate();
    sub.waitForFinished();
    return samples;
}

bench::Samples StateOfScans(TKioskActivity& activity) {
    bench::Samples samples;
    for (int line = 1; line <= kScans; ++line) {
        const auto start = SteadyClock::now();
        activity.saleShown(1, line, line * 1.25);
        samples.add(Seconds(start, SteadyClock::now()));
        if (line % 50 == 0) QCoreApplication::processEvents();
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        bench::Progress("shop", "starting a broker, 20 kiosks and the station");
        Shop shop;
        bench::Progress("shop", "timing events to the station");
        const bench::Samples events = EventToStation(shop);
        bench::Progress("shop", "timing the broker's own round trip");
        const bench::Samples roundTrip = BrokerRoundTrip(shop);
        bench::Report(bench::MakeRow("shop_event", events, &roundTrip,
                                     "the raw baseline: mosquitto_pub -l to mosquitto_sub"));

        bench::Progress("shop", "timing a scan's state with and without the broker");
        TKioskActivity alone;
        const bench::Samples without = StateOfScans(alone);
        TKioskActivity linked;
        TShopPresence presence(linked, *shop.kiosks[0]);
        const bench::Samples with = StateOfScans(linked);
        bench::Report(bench::MakeValueRow(
            "shop_scan", with.median() - without.median(), {},
            "median of a scan's state handed to the connected link, less the same without one "
            "(p95 " +
                bench::FormatValue(bench::Quantity::Time, with.p95()) + " beside " +
                bench::FormatValue(bench::Quantity::Time, without.p95()) + ")"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_shop: %s\n", e.what());
        return 1;
    }
    return 0;
}
