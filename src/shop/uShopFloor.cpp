/*
 * Keeps the station's picture of its shop. stateReceived updates one tile per kiosk name,
 * eventReceived opens a call once per event id, and acknowledge closes it; each of them emits
 * changed for the view. Payloads that cannot be read are logged and dropped.
 */
#include "shop/uShopFloor.h"

#include <algorithm>

#include "app/uLog.h"

namespace {

void LogUnreadable(const QString& what, const QString& kiosk, const std::exception& e) {
    WriteLog(QStringLiteral("A %1 of kiosk %2 that cannot be read: %3")
                 .arg(what, kiosk, QString::fromUtf8(e.what())),
             0);
}

}  // namespace

void TShopFloor::stateReceived(const QString& site, const QString& kiosk, const QByteArray& payload,
                               const QDateTime& now) {
    TKioskState state;
    try {
        state = ParseKioskState(payload);
    } catch (const std::exception& e) {
        LogUnreadable(QStringLiteral("state"), kiosk, e);
        return;
    }
    TKioskTile& tile = fKiosks[kiosk];
    // A new tile has an empty name, so its first state without a since takes now. A later state
    // without a since keeps the tile's old since when its kind is the same as before, and starts
    // at now when the kind has changed.
    const bool sameKind = !tile.name.isEmpty() && tile.state.kind == state.kind;
    tile.site = site;
    tile.name = kiosk;
    if (state.since.isValid())
        tile.since = state.since;
    else if (!sameKind)
        tile.since = now;
    tile.state = state;
    emit changed();
}

void TShopFloor::eventReceived(const QString& site, const QString& kiosk,
                               const QByteArray& payload) {
    TShopCall call{site, kiosk, {}};
    try {
        call.event = ParseKioskEvent(payload);
    } catch (const std::exception& e) {
        LogUnreadable(QStringLiteral("event"), kiosk, e);
        return;
    }
    // fSeen keeps ids after acknowledge too, so a resend of an acknowledged event does not open it
    // again.
    if (fSeen.contains(call.event.id)) return;
    fSeen.insert(call.event.id);
    fOpen[call.event.id] = call;
    emit newCall(call);
    emit changed();
}

bool TShopFloor::acknowledge(const QString& eventId) {
    if (fOpen.erase(eventId) == 0) return false;
    emit changed();
    return true;
}

QList<TShopCall> TShopFloor::openCalls() const {
    QList<TShopCall> calls;
    for (const auto& [id, call] : fOpen) calls.append(call);
    // The sort is stable, so calls with the same time keep the map's order by event id.
    std::stable_sort(calls.begin(), calls.end(), [](const TShopCall& a, const TShopCall& b) {
        return a.event.at < b.event.at;
    });
    return calls;
}
