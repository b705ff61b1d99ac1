/*
 * Keeps each condition that units report, and turns them into the single state staff see. Every
 * setter that changes something emits changed(). Conditions that call staff go through call(),
 * which emits event() with a fresh id and keeps the event's time and id. state() then picks the
 * most pressing condition in a fixed order: out of order, maintenance, a call (payment in doubt,
 * then age check, then assistance), paying, a sale, and idle. Acknowledgements are kept by event
 * id and are matched against the calls held now.
 */
#include "shop/uKioskActivity.h"

#include "app/uApplicationOwned.h"
#include "app/uClock.h"

namespace {

// Every time here comes from Clock::instance(), both the since times and the events' times.
QDateTime Now() {
    return Clock::instance().now();
}

}  // namespace

TKioskActivity& TKioskActivity::instance() {
    return ApplicationOwned<TKioskActivity>();
}

// Every condition and acknowledgement is cleared and the kiosk is idle from now. The versions set
// by setVersions are kept.
void TKioskActivity::reset() {
    fSaleId = 0;
    fLines = 0;
    fTotal = 0;
    fPayingSince.reset();
    fDoubt.reset();
    fAgeCheck.reset();
    fAssistance.reset();
    fMaintenanceSince.reset();
    fOutOfOrder.clear();
    fTestMode = false;
    fPrinterProblem.clear();
    fAcknowledged.clear();
    fIdleSince = Now();
    emit changed();
}

void TKioskActivity::setVersions(const QString& program, int database) {
    fProgram = program;
    fDatabase = database;
    emit changed();
}

void TKioskActivity::saleShown(int saleId, int lines, double total) {
    // Any id below 1 is stored as 0, meaning no sale.
    const int id = saleId > 0 ? saleId : 0;
    // Only a change of sale moves fSaleSince, so updates of lines and total within one sale keep
    // the sale's start.
    if (id != fSaleId) {
        // Leaving a real sale, for another sale or for none, ends its paying and its assistance
        // call. A payment in doubt and an age check stay.
        if (fSaleId > 0) {
            fPayingSince.reset();
            fAssistance.reset();
        }
        fSaleSince = Now();
        // For example, sale 5 giving way to none at 10:00 makes the kiosk idle since 10:00.
        if (id == 0) fIdleSince = fSaleSince;
    }
    fSaleId = id;
    // With no sale, lines and total are zero whatever the caller passed.
    fLines = id ? lines : 0;
    fTotal = id ? total : 0;
    emit changed();
}

void TKioskActivity::setPaying(bool paying) {
    // Reporting the same value again changes nothing and emits nothing, so the paying time stays
    // the first moment.
    if (paying == fPayingSince.has_value()) return;
    if (paying)
        fPayingSince = Now();
    else
        fPayingSince.reset();
    emit changed();
}

void TKioskActivity::paymentInDoubt(int saleId, double amount) {
    // The sale and amount in doubt are kept apart from the sale on screen, because fillCall
    // reports them in its place.
    fDoubtSale = saleId;
    fDoubtAmount = amount;
    // Each report makes a new event id, so a call repeated after an acknowledgement shows as not
    // acknowledged.
    fDoubt = call(TKioskEventKind::PaymentInDoubt, {}, saleId, amount);
    emit changed();
}

void TKioskActivity::paymentSettled() {
    fDoubt.reset();
    emit changed();
}

void TKioskActivity::ageCheckWaiting(const QString& product) {
    fAgeProduct = product;
    // The age check is tied to the sale on screen at the moment of the report.
    fAgeCheck = call(TKioskEventKind::AgeCheckWaiting, product, fSaleId);
    emit changed();
}

void TKioskActivity::ageCheckEnded() {
    fAgeCheck.reset();
    emit changed();
}

void TKioskActivity::assistanceCalled() {
    fAssistance = call(TKioskEventKind::AssistanceCalled, {}, fSaleId);
    emit changed();
}

// There is no same-value guard here: a second true restarts the maintenance time.
void TKioskActivity::setMaintenance(bool maintenance) {
    if (maintenance)
        fMaintenanceSince = Now();
    else
        fMaintenanceSince.reset();
    emit changed();
}

void TKioskActivity::setOutOfOrder(const QString& reason) {
    // An empty reason ends the out-of-order state. The time is reset on every call, even with the
    // same reason.
    fOutOfOrder = reason;
    fOutOfOrderSince = Now();
    emit changed();
}

void TKioskActivity::setTestMode(bool testMode) {
    if (testMode == fTestMode) return;
    fTestMode = testMode;
    emit changed();
}

void TKioskActivity::setPrinterProblem(const QString& problem) {
    // Only a change is reported. A new non-empty problem is also an event, while clearing it is
    // not. The problem never sets the state's kind; it travels as a field.
    if (problem == fPrinterProblem) return;
    fPrinterProblem = problem;
    if (!problem.isEmpty()) call(TKioskEventKind::PrinterProblem, problem);
    emit changed();
}

void TKioskActivity::faultOccurred(TKioskEventKind kind, const QString& text) {
    // Faults only raise an event: no condition is stored and changed() is not emitted.
    call(kind, text);
}

bool TKioskActivity::acknowledge(const QString& eventId) {
    // The id is kept even when it matches no call held now, so an acknowledgement for an event
    // already replaced still counts if that event returns. The set grows until reset().
    fAcknowledged.insert(eventId);
    const bool current = (fDoubt && fDoubt->eventId == eventId) ||
                         (fAgeCheck && fAgeCheck->eventId == eventId) ||
                         (fAssistance && fAssistance->eventId == eventId);
    if (current) emit changed();
    return current;
}

TKioskActivity::TCall TKioskActivity::call(TKioskEventKind kind, const QString& text, int saleId,
                                           double amount) {
    // The event's time also becomes the call's since time, so the state and the event agree.
    TKioskEvent made = TKioskEvent::make(kind, Now(), text);
    made.saleId = saleId;
    made.amount = amount;
    emit event(made);
    return {made.at, made.id};
}

bool TKioskActivity::acknowledged(const std::optional<TCall>& call) const {
    return call && fAcknowledged.contains(call->eventId);
}

// The most pressing condition names the state; the sale's numbers go with every state.
TKioskState TKioskActivity::state() const {
    // These fields go with every kind; fillCall may replace saleId with the sale in doubt.
    TKioskState state;
    state.saleId = fSaleId;
    state.lines = fLines;
    state.total = fTotal;
    state.testMode = fTestMode;
    state.printerProblem = fPrinterProblem;
    state.programVersion = fProgram;
    state.databaseVersion = fDatabase;
    // The order of these branches sets which condition wins when several hold at once.
    if (!fOutOfOrder.isEmpty()) {
        state.kind = TKioskStateKind::OutOfOrder;
        state.since = fOutOfOrderSince;
        state.reason = fOutOfOrder;
    } else if (fMaintenanceSince) {
        state.kind = TKioskStateKind::Maintenance;
        state.since = *fMaintenanceSince;
    } else if (fDoubt || fAgeCheck || fAssistance) {
        fillCall(state);
    } else if (fPayingSince) {
        state.kind = TKioskStateKind::Paying;
        state.since = *fPayingSince;
    } else if (fSaleId > 0) {
        state.kind = TKioskStateKind::Sale;
        state.since = fSaleSince;
    } else {
        state.kind = TKioskStateKind::Idle;
        state.since = fIdleSince;
    }
    return state;
}

// Called only when at least one of the three calls is held, so the last branch can read
// fAssistance. Doubt beats an age check, and an age check beats assistance, as in
// TKioskStateKind's order.
void TKioskActivity::fillCall(TKioskState& state) const {
    if (fDoubt) {
        state.kind = TKioskStateKind::PaymentInDoubt;
        state.since = fDoubt->since;
        state.saleId = fDoubtSale;
        state.amount = fDoubtAmount;
        state.acknowledged = acknowledged(fDoubt);
    } else if (fAgeCheck) {
        state.kind = TKioskStateKind::AgeCheck;
        state.since = fAgeCheck->since;
        state.product = fAgeProduct;
        state.acknowledged = acknowledged(fAgeCheck);
    } else {
        state.kind = TKioskStateKind::Assistance;
        state.since = fAssistance->since;
        state.acknowledged = acknowledged(fAssistance);
    }
}
