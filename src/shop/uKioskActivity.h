#pragma once

#include <QObject>
#include <QSet>
#include <optional>

#include "shop/uKioskState.h"

// What the kiosk is doing, as its shop's staff see it. The units that know each part report
// it here (the sale on screen, the payment page, a payment in doubt, an age check, the
// Assistance key, maintenance, test mode, the receipt printer); the state the shop sees is the
// most pressing of them, and a call for staff is also an event. Nothing here talks to the
// broker: TShopPresence passes state and events on when the kiosk has a shop link.
class TKioskActivity : public QObject {
    Q_OBJECT
public:
    // The kiosk's own, owned by the application object; a report of its own (a kiosk that
    // could not start, a test) makes one of its own.
    static TKioskActivity& instance();
    explicit TKioskActivity(QObject* parent = nullptr) : QObject(parent) {}

    void setVersions(const QString& program, int database);
    // The sale on screen; saleId below 1: none. The end of a sale ends its paying and the
    // customer's call for assistance.
    void saleShown(int saleId, int lines, double total);
    void setPaying(bool paying);
    void paymentInDoubt(int saleId, double amount);
    void paymentSettled();
    void ageCheckWaiting(const QString& product);
    void ageCheckEnded();
    void assistanceCalled();
    void setMaintenance(bool maintenance);
    void setOutOfOrder(const QString& reason);
    void setTestMode(bool testMode);
    // Empty: the printer can print. A new problem is an event too.
    void setPrinterProblem(const QString& problem);
    // A fault of the back-office work that staff must see (an update file, a day end).
    void faultOccurred(TKioskEventKind kind, const QString& text);
    // Staff answered an event; true when it is the call the kiosk is showing now.
    bool acknowledge(const QString& eventId);

    TKioskState state() const;
    QString printerProblem() const { return fPrinterProblem; }

    // Back to a kiosk doing nothing (tests; the start of a kiosk).
    void reset();

signals:
    void changed();
    void event(const TKioskEvent& event);

private:
    // A condition that calls staff: since when, and the event that told them.
    struct TCall {
        QDateTime since;
        QString eventId;
    };
    TCall call(TKioskEventKind kind, const QString& text = {}, int saleId = 0, double amount = 0);
    bool acknowledged(const std::optional<TCall>& call) const;
    void fillCall(TKioskState& state) const;

    QString fProgram;
    int fDatabase = 0;
    int fSaleId = 0;
    int fLines = 0;
    double fTotal = 0;
    QDateTime fSaleSince;
    std::optional<QDateTime> fPayingSince;
    std::optional<TCall> fDoubt;
    int fDoubtSale = 0;
    double fDoubtAmount = 0;
    std::optional<TCall> fAgeCheck;
    QString fAgeProduct;
    std::optional<TCall> fAssistance;
    std::optional<QDateTime> fMaintenanceSince;
    QString fOutOfOrder;
    QDateTime fOutOfOrderSince;
    bool fTestMode = false;
    QString fPrinterProblem;
    QDateTime fIdleSince;
    QSet<QString> fAcknowledged;
};

// An age check waits at the kiosk for as long as this lives.
class TAgeCheckWaiting {
public:
    explicit TAgeCheckWaiting(const QString& product) {
        TKioskActivity::instance().ageCheckWaiting(product);
    }
    ~TAgeCheckWaiting() { TKioskActivity::instance().ageCheckEnded(); }
    TAgeCheckWaiting(const TAgeCheckWaiting&) = delete;
    TAgeCheckWaiting& operator=(const TAgeCheckWaiting&) = delete;
};
