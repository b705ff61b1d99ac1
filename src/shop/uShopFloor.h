#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <map>

#include "shop/uKioskState.h"

// One kiosk as the station shows it: its state, and since when the station knows it so (a
// kiosk's own time for its states, the station's for offline, which the broker tells).
struct TKioskTile {
    QString site;
    QString name;
    TKioskState state;
    QDateTime since;
};

// A call for staff: an event of a kiosk, open until staff acknowledge it.
struct TShopCall {
    QString site;
    QString kiosk;
    TKioskEvent event;
};

// The attendant station's model of its shop: a tile per kiosk and the open calls, the longest
// waiting first. It is fed the payloads of the kiosks' topics and drops an event it has seen
// (a resend after a lost connection carries the same id) and payloads it cannot read (logged).
class TShopFloor : public QObject {
    Q_OBJECT
public:
    void stateReceived(const QString& site, const QString& kiosk, const QByteArray& payload,
                       const QDateTime& now);
    void eventReceived(const QString& site, const QString& kiosk, const QByteArray& payload);
    // Staff took the call; false when no open call has that id.
    bool acknowledge(const QString& eventId);

    const std::map<QString, TKioskTile>& kiosks() const { return fKiosks; }
    // Open calls, the longest waiting first.
    QList<TShopCall> openCalls() const;

signals:
    void changed();
    // A call that was not there before: the station sounds its tone.
    void newCall(const TShopCall& call);

private:
    std::map<QString, TKioskTile> fKiosks;
    std::map<QString, TShopCall> fOpen;  // by event id
    QSet<QString> fSeen;                 // every event id received
};
