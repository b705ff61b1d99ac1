/*
 * Wires a kiosk's activity to its shop link with three connections: changes go out as states,
 * calls go out as events, and acknowledgements come back to the activity. The current state is
 * sent at once.
 */
#include "shop/uShopPresence.h"

TShopPresence::TShopPresence(TKioskActivity& activity, TShopLink& link, QObject* parent)
    : QObject(parent), fActivity(activity), fLink(link) {
    connect(&activity, &TKioskActivity::changed, this,
            [this] { fLink.publishState(fActivity.state()); });
    connect(&activity, &TKioskActivity::event, this,
            [this](const TKioskEvent& event) { fLink.publishEvent(event); });
    connect(&link, &TShopLink::acknowledged, this, [this](const TShopAck& ack) {
        if (fActivity.acknowledge(ack.eventId)) emit staffOnTheWay();
    });
    fLink.publishState(fActivity.state());
}
