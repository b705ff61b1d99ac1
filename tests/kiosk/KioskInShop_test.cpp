/*
 * Checks that a kiosk whose Shop.ini names a broker reports its state to a station, and that the
 * station's answer reaches the kiosk's customer. The fixture starts a test broker, writes Shop.ini
 * with the broker's port, and builds a TShopMonitor over a TShopFloor as the station before the
 * TKioskInShop. Tests then poll the floor with WaitFor, because states arrive asynchronously. Two
 * further tests cover a kiosk with no broker and a start failure reported through
 * ReportOutOfOrder.
 */
#include "kiosk/ui_KioskInShop.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "ShopWait.h"
#include "kiosk/MainScreenFixture.h"
#include "sale/fm_Info.h"
#include "shop/uKioskActivity.h"
#include "shop/uShopMonitor.h"

namespace {

// The kiosk of the main-screen tests in a shop: its Shop.ini names a broker of the test's own,
// and a station reads the shop.
class KioskInShopTest : public MainScreenFixture {
protected:
    // The broker is started before the ini is written, since the ini carries broker.port(). The
    // activity singleton is reset before the monitor and kiosk are made, so the kiosk starts from
    // an empty activity.
    KioskInShopTest() {
        broker.addUser("till1", "till1-pw");
        broker.addUser("attendant", "station-pw");
        broker.start();
        QFile ini(dmMain->DataFolder + "Shop.ini");
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Shop]\nBroker=127.0.0.1:%1\nName=till1\nUser=till1\n"
                                 "Password=till1-pw\nSite=Glenbeg Station\n")
                      .arg(broker.port())
                      .toUtf8());
        ini.close();
        TKioskActivity::instance().reset();
        monitor = std::make_unique<TShopMonitor>(broker.settingsFor("attendant", "station-pw", ""),
                                                 floor);
        shop = std::make_unique<TKioskInShop>(*dmMain, screen());
    }
    ~KioskInShopTest() override {
        // The kiosk goes before the activity is reset, so nothing it still holds reports into the
        // fresh state.
        shop.reset();
        TKioskActivity::instance().reset();
    }

    // Gives nullopt until the station has a tile for till1, so WaitFor conditions can poll before
    // the first state arrives.
    std::optional<TKioskState> stateAtStation() const {
        const auto tile = floor.kiosks().find("till1");
        if (tile == floor.kiosks().end()) return std::nullopt;
        return tile->second.state;
    }
    bool stationShows(TKioskStateKind kind) const {
        return stateAtStation() && stateAtStation()->kind == kind;
    }

    TTestBroker broker;
    TShopFloor floor;
    std::unique_ptr<TShopMonitor> monitor;
    std::unique_ptr<TKioskInShop> shop;
};

}  // namespace

// The sale, an age check waiting and a call for assistance reach the station from this kiosk;
// the station's answer reaches the kiosk's customer.
TEST_F(KioskInShopTest, TheStationSeesTheKioskAndTheCustomerHearsBack) {
    ASSERT_TRUE(shop->linked());
    scan(Crisps);
    ASSERT_TRUE(WaitFor([&] { return stationShows(TKioskStateKind::Sale); }, "the sale"));
    EXPECT_DOUBLE_EQ(stateAtStation()->total, 1.5);
    // The ini's site, written with a space, is expected at the station with a hyphen in its place.
    EXPECT_EQ(floor.kiosks().at("till1").site, "Glenbeg-Station");

    bool ageCheckSeen = false;
    // While the age-check box is open, the handler waits up to 10 s for the station to show
    // AgeCheck. It then rejects the box, which leaves one open call named after the product.
    ModalScript script(15000);
    script.on<TfmInfoBox>([&](TfmInfoBox& box) {
        ageCheckSeen = WaitFor([&] { return stationShows(TKioskStateKind::AgeCheck); }, 10000);
        box.reject();
    });
    scan(Lager);
    EXPECT_TRUE(ageCheckSeen);
    EXPECT_EQ(floor.openCalls().size(), 1);
    EXPECT_EQ(floor.openCalls().value(0).event.text, "Lager 4 Pack");

    // The assistance box is confirmed with OK; the earlier call stays open, so two calls are
    // expected.
    script.on<TfmInfoBox>([](TfmInfoBox& box) { box.findChild<QPushButton*>("cmOk")->click(); });
    screen().cmAssistanceClick();
    ASSERT_TRUE(WaitFor([&] { return stationShows(TKioskStateKind::Assistance); }, "the call"));
    ASSERT_TRUE(WaitFor([&] { return floor.openCalls().size() == 2; }, "the call in the list"));
    const TShopCall call = floor.openCalls().last();
    EXPECT_EQ(call.kiosk, "till1");
    EXPECT_EQ(call.event.kind, TKioskEventKind::AssistanceCalled);

    // Acknowledging from the station must both show the staff-on-the-way label at the kiosk and
    // mark the station's state acknowledged.
    ASSERT_TRUE(monitor->acknowledge(call));
    ASSERT_TRUE(WaitFor(
        [&] {
            auto* label = screen().findChild<QLabel*>("lbStaffOnTheWay");
            return label && label->isVisible() && label->text() == StaffOnTheWayText();
        },
        "the kiosk to show staff on the way"));
    ASSERT_TRUE(WaitFor([&] { return stateAtStation()->acknowledged; }, "the answer's state"));
}

// A kiosk without a broker stands alone: its Shop.ini is laid out with Broker= empty.
TEST_F(MainScreenFixture, AKioskWithoutABrokerStandsAlone) {
    // This fixture writes no Shop.ini, so the kiosk stays unlinked and leaves a Shop.ini with an
    // empty Broker= line.
    const TKioskInShop shop(*dmMain, screen());
    EXPECT_FALSE(shop.linked());
    QFile ini(dmMain->DataFolder + "Shop.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("\nBroker=\n"));
}

// A kiosk that cannot start tells its shop so; it stays out of order after the program ended.
TEST(KioskOutOfOrder, AStartThatFailedStaysOutOfOrderAtTheStation) {
    TTestBroker broker;
    broker.addUser("till2", "till2-pw");
    broker.addUser("attendant", "station-pw");
    broker.start();
    QTemporaryDir data;
    QFile ini(data.filePath("Shop.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[Shop]\nBroker=127.0.0.1:%1\nName=till2\nUser=till2\n"
                             "Password=till2-pw\nSite=glenbeg\n")
                  .arg(broker.port())
                  .toUtf8());
    ini.close();

    // The failure is reported before any station exists; a station connecting afterwards must
    // still receive the OutOfOrder state and its reason.
    ReportOutOfOrder(data.path(), "Cannot start: the kiosk database cannot be opened");
    TShopFloor floor;
    const TShopMonitor station(broker.settingsFor("attendant", "station-pw", "glenbeg"), floor);
    ASSERT_TRUE(WaitFor([&] { return floor.kiosks().contains("till2"); }, "till2's state"));
    const TKioskState state = floor.kiosks().at("till2").state;
    EXPECT_EQ(state.kind, TKioskStateKind::OutOfOrder);
    EXPECT_EQ(state.reason, "Cannot start: the kiosk database cannot be opened");
}
