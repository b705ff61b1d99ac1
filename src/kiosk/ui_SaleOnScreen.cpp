#include "kiosk/ui_SaleOnScreen.h"

#include <QLocale>

#include "app/dm_main.h"
#include "app/uClock.h"
#include "app/uSpeech.h"
#include "app/uText.h"
#include "payment/uCheckout.h"
#include "payment/uPaymentJournal.h"
#include "sale/fm_Info.h"
#include "sale/fra_transaction.h"
#include "shop/uKioskActivity.h"
#include "ui/AdvDialogs.h"

TSaleOnScreen::TSaleOnScreen(Tdm& dm) : fDm(dm), fSale(dm.conx) {}

// A sale whose payment is in doubt may have been charged at its present total: it stays as it
// is until the doubt is settled or decided.
bool TSaleOnScreen::refuseIfFrozen() {
    if (id() <= 0 || !TPaymentJournal(fDm.conx).frozen(id())) return false;
    ShowError(FrozenSaleMessage);
    return true;
}

// Staff's questions on the manager page are the kiosk's own yes/no box, over the main screen.
bool TSaleOnScreen::ask(const QString& question) const {
    return AskYesNo(question, fColumn ? fColumn->window() : nullptr);
}

TAddResult TSaleOnScreen::add(const TSaleItem& item, TSaleView& view) {
    if (refuseIfFrozen()) return {};
    const TAddResult result = fSale.AddItem(item, view);
    if (result.added) {
        refresh();
        TSpeaker::instance().say(spokenNewLine());
    }
    return result;
}

void TSaleOnScreen::refresh() {
    fTotals = fSale.ReadTotals(id());
    fColumn->showTotals(fTotals);
    fSale.LoadLines(id(), cdsTX, [this](int sid) { return promoMarker(sid); });
    fColumn->showLines();
    showPayState();
}

// A frozen sale keeps the discounts it may have been charged with.
void TSaleOnScreen::evaluatePromotions() {
    if (id() <= 0 || !TPaymentJournal(fDm.conx).frozen(id()))
        ::EvaluatePromotions(fDm.conx, id(), fPromoList);
    refresh();
}

void TSaleOnScreen::loadPromotions() {
    fPromoList = ::LoadPromotions(fDm.conx, Clock::instance().now());
}

void TSaleOnScreen::clear() {
    fSale.clear();
    fAmountDue.reset();
    cdsTX.clear();
    fColumn->showLines();
}

bool TSaleOnScreen::voidSelectedLine() {
    const int row = fColumn->currentRow();
    const qint64 lineId =
        row >= 0 ? cdsTX.value(row, QStringLiteral("SALES_LINE_ID")).toInt64() : 0;
    // Only product lines can go; a discount or the blank row before the discounts cannot.
    if (lineId <= 0) {
        ShowInformation(QStringLiteral("Please select a product line"));
        return false;
    }
    if (refuseIfFrozen()) return false;
    if (!ask(QStringLiteral("Void the selected line"))) return false;
    fSale.VoidLine(lineId);
    refresh();
    return true;
}

bool TSaleOnScreen::voidTransaction() {
    if (const QString refusal = VoidRefusal(fDm.conx, id()); !refusal.isEmpty()) {
        ShowError(refusal);
        return false;
    }
    if (!ask(QStringLiteral("Void current transaction"))) return false;
    fSale.VoidTransaction();
    return true;
}

void TSaleOnScreen::recallLast() {
    fSale.recallPrevious();
    refresh();
}

void TSaleOnScreen::showAmountDue() {
    fAmountDue = TPaymentJournal(fDm.conx).amountDue(id());
    showPayState();
    TSpeaker::instance().say(spokenAmountDue());
}

void TSaleOnScreen::reopen() {
    if (id() > 0) CancelPayment(fDm.conx, id());
    fAmountDue.reset();
    refresh();
}

QString TSaleOnScreen::spokenNewLine() const {
    int newest = -1;
    qint64 newestId = 0;
    for (int row = 0; row < cdsTX.rowCount(); ++row) {
        const qint64 id = cdsTX.value(row, QStringLiteral("SALES_LINE_ID")).toInt64();
        if (id > newestId) {
            newestId = id;
            newest = row;
        }
    }
    if (newest < 0) return spokenSubTotal();
    const double quantity = cdsTX.value(newest, QStringLiteral("SALES_QTY")).toDouble();
    const QString line =
        tr("%1, quantity %2, %3.")
            .arg(cdsTX.value(newest, QStringLiteral("PRODUCT")).toString().trimmed(),
                 QLocale::c().toString(quantity, 'g', 6),
                 MoneyText(cdsTX.value(newest, QStringLiteral("SALES_AMT")).toDouble()));
    return line + u' ' + spokenSubTotal();
}

QString TSaleOnScreen::spokenSubTotal() const {
    // Both texts take the count's plural forms, for the languages with more of them than two;
    // there is no English translation to give "%n item(s)" its English forms.
    const int count = fTotals.itemCount;
    return (count == 1 ? tr("Sub-total %1, %n item.", "", count)
                       : tr("Sub-total %1, %n items.", "", count))
        .arg(fTotals.subTotalText);
}

QString TSaleOnScreen::spokenAmountDue() const {
    return fAmountDue ? tr("Amount due %1.").arg(MoneyText(*fAmountDue / 100.0)) : QString();
}

void TSaleOnScreen::showPayState() {
    fColumn->setPayState({cdsTX.rowCount() > 0, fAmountDue});
    // The shop's staff see the sale as the customer does.
    TKioskActivity& activity = TKioskActivity::instance();
    activity.saleShown(id(), fTotals.itemCount, fTotals.subTotal);
    activity.setPaying(fAmountDue.has_value());
}
