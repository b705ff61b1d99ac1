/*
 * Runs an attendant station against a test broker with three kiosks on it. Each kiosk drives its
 * own activity, and its TShopPresence is made on that activity and the kiosk's own link. The
 * station's TShopMonitor feeds the shop floor, which TFmAttendant draws as tiles and a call list.
 * Acknowledging a call goes through the monitor's acknowledge back to the calling kiosk, whose
 * presence then emits staffOnTheWay. For the length of each test, the tone player is swapped for a
 * counter.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "ShopWait.h"
#include "attendant/fm_attendant.h"
#include "attendant/wg_KioskTile.h"
#include "shop/uKioskActivity.h"
#include "shop/uShopMonitor.h"
#include "shop/uShopPresence.h"
#include "ui/ui_Tone.h"

namespace {

// A kiosk as the shop sees it: what it does, its presence and its link to the broker.
struct TKioskOnBroker {
    TKioskActivity activity;
    std::unique_ptr<TMqttShopLink> link;
    // Declared after activity and link, the presence is destroyed before either of the two it was
    // made on.
    std::unique_ptr<TShopPresence> presence;
    int staffOnTheWay = 0;

    TKioskOnBroker(const TTestBroker& broker, const QString& name) {
        link = std::make_unique<TMqttShopLink>(broker.settingsFor(name, name + "-pw"), "forecourt");
        presence = std::make_unique<TShopPresence>(activity, *link);
        // Each kiosk lives behind a unique_ptr, so the captured this stays valid as the vector of
        // kiosks grows.
        QObject::connect(presence.get(), &TShopPresence::staffOnTheWay,
                         [this] { ++staffOnTheWay; });
    }
};

class AttendantTest : public testing::Test {
protected:
    // The broker knows every user before it starts. Kiosks join only after the window is shown,
    // and setup waits until the floor holds all three.
    void SetUp() override {
        SetTonePlayer([this] { ++tones; });
        for (const char* name : {"k1", "k2", "k3"}) broker.addUser(name, QString(name) + "-pw");
        broker.addUser("attendant", "station-pw");
        broker.start();
        monitor =
            std::make_unique<TShopMonitor>(broker.settingsFor("attendant", "station-pw"), floor);
        window = std::make_unique<TFmAttendant>(
            floor, [this](const TShopCall& call) { return monitor->acknowledge(call); });
        QObject::connect(monitor.get(), &TShopMonitor::connectionChanged, window.get(),
                         &TFmAttendant::setConnected);
        window->show();
        for (const char* name : {"k1", "k2", "k3"})
            kiosks.push_back(std::make_unique<TKioskOnBroker>(broker, name));
        ASSERT_TRUE(WaitFor([&] { return floor.kiosks().size() == 3; }, "three kiosks' tiles"));
    }
    // Clears the counter, so no tone played after the test can reach a destroyed fixture.
    void TearDown() override { SetTonePlayer({}); }

    QStringList callRows() const {
        QStringList rows;
        auto* list = window->findChild<QListWidget*>("lsCalls");
        for (int row = 0; row < list->count(); ++row) rows << list->item(row)->text();
        return rows;
    }

    // Empty until a tile named tile_ plus the kiosk's name exists.
    QString tileText(const QString& kiosk) const {
        auto* tile = window->findChild<TKioskTileView*>("tile_" + kiosk);
        return tile ? tile->stateText() : QString();
    }

    TTestBroker broker;
    TShopFloor floor;
    std::unique_ptr<TShopMonitor> monitor;
    std::unique_ptr<TFmAttendant> window;
    std::vector<std::unique_ptr<TKioskOnBroker>> kiosks;
    int tones = 0;
};

}  // namespace

// Each kind of call reaches the station's list from the kiosk that made it, the longest waiting
// first, with a tone each; staff's answer reaches that kiosk and shows on its tile.
TEST_F(AttendantTest, CallsReachTheStationAndItsAnswerTheKiosk) {
    // Each call is waited for before the next kiosk calls, so the list order is the order of
    // arrival. The tile shows saleShown's second and third arguments as the item count and total:
    // 2 and 6.5 read "2 items, total 6.50".
    kiosks[0]->activity.saleShown(11, 2, 6.5);
    kiosks[0]->activity.assistanceCalled();
    ASSERT_TRUE(WaitFor([&] { return callRows().size() == 1; }, "k1's call"));
    kiosks[1]->activity.saleShown(21, 4, 12.85);
    kiosks[1]->activity.ageCheckWaiting("Cider 500ml");
    ASSERT_TRUE(WaitFor([&] { return callRows().size() == 2; }, "k2's call"));
    kiosks[2]->activity.saleShown(31, 3, 12.4);
    kiosks[2]->activity.paymentInDoubt(31, 12.4);
    ASSERT_TRUE(WaitFor([&] { return callRows().size() == 3; }, "k3's call"));

    const QStringList rows = callRows();
    EXPECT_TRUE(rows[0].startsWith("k1 - Assistance called")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith("k2 - Age check waiting: Cider 500ml")) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith("k3 - Payment in doubt 12.40")) << rows[2].toStdString();
    EXPECT_EQ(tones, 3);
    ASSERT_TRUE(WaitFor([&] { return tileText("k3") == "Payment in doubt"; }, "k3's tile"));
    EXPECT_EQ(tileText("k2"), "Waiting for an age check: Cider 500ml");
    EXPECT_EQ(tileText("k1"), "Assistance called");
    EXPECT_EQ(window->findChild<TKioskTileView*>("tile_k1")->findChild<QLabel*>("lbTotal")->text(),
              "2 items, total 6.50");

    // Only k1 hears the answer: its call leaves the list, and its tile adds "staff on the way".
    window->findChild<QPushButton*>("cmAcknowledge")->click();  // the first: k1's
    ASSERT_TRUE(WaitFor([&] { return kiosks[0]->staffOnTheWay == 1; }, "the answer at k1"));
    EXPECT_EQ(callRows().size(), 2);
    EXPECT_EQ(kiosks[1]->staffOnTheWay + kiosks[2]->staffOnTheWay, 0);
    ASSERT_TRUE(WaitFor([&] { return tileText("k1") == "Assistance called - staff on the way"; },
                        "k1's tile to show staff on the way"));
    // The README's picture of the station.
    QDir().mkpath(KIOSK_SCREENSHOTS);
    window->grab().save(QStringLiteral(KIOSK_SCREENSHOTS "/attendant.png"));
}

// A kiosk whose link goes without a goodbye is shown offline by the broker's last will.
TEST_F(AttendantTest, AKioskGoneShowsOffline) {
    // Destroying k2 drops its link without a goodbye, and it is the broker's last will that marks
    // it offline, while k1 stays idle.
    kiosks[1].reset();
    ASSERT_TRUE(WaitFor([&] { return tileText("k2") == "Offline"; }, "k2 offline"));
    EXPECT_EQ(tileText("k1"), "Idle");
}
