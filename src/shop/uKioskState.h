#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// What a kiosk is doing, as its shop's staff see it. The kinds are listed from the least to the
// most pressing: where several hold at once the kiosk reports the most pressing one.
enum class TKioskStateKind {
    Offline,  // the broker's last will: the kiosk died or lost the network
    Idle,
    Sale,
    Paying,
    Assistance,
    AgeCheck,
    PaymentInDoubt,
    Maintenance,
    OutOfOrder,
};

// One kiosk's state as published, retained, on its state topic.
struct TKioskState {
    TKioskStateKind kind = TKioskStateKind::Idle;
    QDateTime since;  // when the kiosk entered this kind (the sale's start for a sale)
    int saleId = 0;
    int lines = 0;
    double total = 0;        // the sale's total
    double amount = 0;       // the payment in doubt's amount
    QString product;         // the product waiting for an age check
    QString reason;          // why the kiosk is out of order
    QString printerProblem;  // empty while the receipt printer can print
    bool testMode = false;
    QString programVersion;
    int databaseVersion = 0;
    bool acknowledged = false;  // staff are on the way to the kiosk's call

    bool operator==(const TKioskState&) const = default;
};

// Events a receiver must see once each, sent with QoS 1 and told apart by their id.
enum class TKioskEventKind {
    AssistanceCalled,
    AgeCheckWaiting,
    PaymentInDoubt,
    UpdateFileFailed,
    DayEndFailed,
    PrinterProblem,
};

struct TKioskEvent {
    QString id;  // unique for ever: a repeat of the same event has the same id
    TKioskEventKind kind = TKioskEventKind::AssistanceCalled;
    QDateTime at;
    int saleId = 0;
    double amount = 0;
    QString text;  // the product, the file, the printer's problem

    // A new event with a fresh id, at now.
    static TKioskEvent make(TKioskEventKind kind, const QDateTime& now, QString text = {});
};

// Staff's answer to one event, on the kiosk's ack topic.
struct TShopAck {
    QString eventId;
    QString by;
};

// The words of each kind for staff: "Sale in progress", "Payment in doubt", ...
QString KioskStateText(TKioskStateKind kind);
QString KioskEventText(TKioskEventKind kind);

// The topics' JSON. A payload that is not what it should be throws with what was wrong, so a
// receiver can log and drop it.
QByteArray KioskStateJson(const TKioskState& state);
TKioskState ParseKioskState(const QByteArray& json);
QByteArray KioskEventJson(const TKioskEvent& event);
TKioskEvent ParseKioskEvent(const QByteArray& json);
QByteArray ShopAckJson(const TShopAck& ack);
TShopAck ParseShopAck(const QByteArray& json);

// The retained state of a kiosk gone: the payload of its last will and of a clean stop.
QByteArray OfflineStateJson();
