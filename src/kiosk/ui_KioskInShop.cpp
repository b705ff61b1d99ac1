/*
 * Connects the kiosk to its shop's broker when the shop settings enable it. The constructor reads
 * the settings, the program and database versions and the site's name, builds the link, then a
 * presence over the shared activity record, and routes the presence's staff answer to a banner. An
 * exception while reading leaves the kiosk unlinked, with a log line. ReportOutOfOrder needs no
 * running screen and publishes an out-of-order state through a link of its own.
 */
#include "kiosk/ui_KioskInShop.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "app/dm_main.h"
#include "app/uLog.h"
#include "app/uSiteDetails.h"
#include "app/uSpeech.h"
#include "db/fbQuery.h"
#include "shop/uKioskActivity.h"
#include "shop/uKioskVersions.h"
#include "shop/uShopLink.h"
#include "shop/uShopPresence.h"
#include "ui/ui_AccessModes.h"

namespace {

// Base time of the banner; TAccessModes::timedMessageMs gives the time actually used.
constexpr int StaffOnTheWayMs = 8000;
constexpr int OutOfOrderWaitMs = 3000;

}  // namespace

TKioskInShop::TKioskInShop(Tdm& dm, QWidget& screen) : fScreen(screen) {
    TKioskActivity& activity = TKioskActivity::instance();
    try {
        const TShopSettings settings = LoadShopSettings(dm.DataFolder);
        // A disabled shop leaves fLink null, so linked() is false and no presence exists.
        if (!settings.enabled()) return;
        fb::Query q(dm.conx);
        const TKioskVersions versions = ReadKioskVersions(dm.conx, dm.installedVersionFile());
        activity.setVersions(versions.program, versions.database);
        fLink = MakeShopLink(settings, LoadSiteDetails(q).name);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("The kiosk stands alone: ") + QString::fromUtf8(e.what()), 0);
        return;
    }
    // Reached only after every read above returned without throwing.
    fPresence = std::make_unique<TShopPresence>(activity, *fLink);
    connect(fPresence.get(), &TShopPresence::staffOnTheWay, this, &TKioskInShop::showStaffOnTheWay);
}

TKioskInShop::~TKioskInShop() = default;

QString StaffOnTheWayText() {
    return QCoreApplication::translate("TKioskInShop", "A member of staff is on the way");
}

void ReportOutOfOrder(const QString& dataFolder, const QString& reason) noexcept {
    try {
        const TShopSettings settings = LoadShopSettings(dataFolder);
        if (!settings.enabled()) return;
        // A local activity record, not the instance, since the main screen never started.
        TKioskActivity activity;
        activity.setOutOfOrder(reason);
        TMqttShopLink link(settings, settings.site);
        link.publishState(activity.state());
        // The state goes out on connecting and stays as the link's last word when it ends.
        if (!link.waitConnected(OutOfOrderWaitMs))
            WriteLog(
                QStringLiteral("The shop's broker could not be told the kiosk is out of order"), 0);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("The shop's broker could not be told the kiosk is out of order: ") +
                     QString::fromUtf8(e.what()),
                 0);
    }
}

// Over whatever the customer sees, a dialog too, and gone by itself: the answer never holds
// the sale up.
void TKioskInShop::showStaffOnTheWay() {
    QWidget* over = QApplication::activeModalWidget();
    if (!over) over = &fScreen;
    // A banner still showing is replaced; if its parent dialog was destroyed, the QPointer is null
    // and the delete does nothing.
    delete lbStaffOnTheWay;
    lbStaffOnTheWay = new QLabel(StaffOnTheWayText(), over);
    lbStaffOnTheWay->setObjectName(QStringLiteral("lbStaffOnTheWay"));
    lbStaffOnTheWay->setAlignment(Qt::AlignCenter);
    lbStaffOnTheWay->setWordWrap(true);
    lbStaffOnTheWay->setStyleSheet(QStringLiteral(
        "background: #2e7d32; color: white; font-size: 20pt; font-weight: bold; padding: 12px;"));
    lbStaffOnTheWay->setGeometry(0, 0, over->width(), 80);
    lbStaffOnTheWay->show();
    lbStaffOnTheWay->raise();
    TSpeaker::instance().say(StaffOnTheWayText());
    // The label is the timer's context, so a banner deleted first is never hidden through a
    // dangling pointer.
    QTimer::singleShot(TAccessModes::instance().timedMessageMs(StaffOnTheWayMs), lbStaffOnTheWay,
                       &QLabel::hide);
}
