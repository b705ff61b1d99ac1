#pragma once

#include <QObject>

#include "shop/uKioskActivity.h"
#include "shop/uShopLink.h"

// The kiosk in its shop: every change of what the kiosk is doing goes to the link as its
// state, every call for staff as an event, and staff's answers come back to the activity.
// staffOnTheWay tells the screen when staff answered the call it is showing.
class TShopPresence : public QObject {
    Q_OBJECT
public:
    TShopPresence(TKioskActivity& activity, TShopLink& link, QObject* parent = nullptr);

signals:
    void staffOnTheWay();

private:
    TKioskActivity& fActivity;
    TShopLink& fLink;
};
