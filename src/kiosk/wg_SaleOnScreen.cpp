/*
 * Keeps the sale on screen, known by its sales id, in step with the database. Each change goes
 * through fSale, and refresh() then reads the totals and lines back into fTotals and cdsTX, pushes
 * them to the column and updates the pay button. fColumn is used unchecked by refresh, clear,
 * voidSelectedLine and showPayState, so showIn must come first. While a payment is in doubt the
 * sale is frozen: adding and voiding a line are refused and promotions are not re-evaluated. The
 * spoken texts are built from what the last refresh stored.
 */
#include "kiosk/wg_SaleOnScreen.h"

#include <QLocale>

#include "app/dm_main.h"
#include "app/uClock.h"
#include "app/uText.h"
#include "payment/uCheckout.h"
#include "payment/uPaymentJournal.h"
#include "sale/fm_Info.h"
#include "sale/fra_transaction.h"
#include "ui/AdvDialogs.h"

TSaleOnScreen::TSaleOnScreen(Tdm& dm) : fDm(dm), fSale(dm.conx) {}

// A sale whose payment is in doubt may have been charged at its present total: it stays as it
// is until the doubt is settled or decided.
bool TSaleOnScreen::refuseIfFrozen() {
    // A sales id of zero or below means no sale, so the payment journal is not consulted.
    if (fSalesID <= 0 || !TPaymentJournal(fDm.conx).frozen(fSalesID)) return false;
    ShowError(FrozenSaleMessage);
    return true;
}

// Staff's questions on the manager page are the kiosk's own yes/no box, over the main screen.
bool TSaleOnScreen::ask(const QString& question) const {
    // With no column set yet, the box opens with no parent window.
    return AskYesNo(question, fColumn ? fColumn->window() : nullptr);
}

TAddResult TSaleOnScreen::add(const TSaleItem& item, TSaleView& view) {
    // When refused, a default TAddResult comes back and nothing is added.
    if (refuseIfFrozen()) return {};
    return fSale.AddItem(fSalesID, fPreviousSalesID, item, view);
}

void TSaleOnScreen::refresh() {
    fTotals = fSale.ReadTotals(fSalesID);
    fColumn->showTotals(fTotals);
    // The lines come after the totals; the callback gives each product line its promotion marker
    // from the loaded promotion list.
    fSale.LoadLines(fSalesID, cdsTX, [this](int sid) { return promoMarker(sid); });
    fColumn->showLines();
    // This comes last because it reads the row count of the cdsTX rows just loaded.
    showPayState();
}

// A frozen sale keeps the discounts it may have been charged with.
void TSaleOnScreen::evaluatePromotions() {
    if (fSalesID <= 0 || !TPaymentJournal(fDm.conx).frozen(fSalesID))
        ::EvaluatePromotions(fDm.conx, fSalesID, fPromoList);
    refresh();
}

void TSaleOnScreen::loadPromotions() {
    fPromoList = ::LoadPromotions(fDm.conx, Clock::instance().now());
}

void TSaleOnScreen::clear() {
    // -1 is what refuseIfFrozen and evaluatePromotions treat as no sale.
    fSalesID = -1;
    fAmountDue.reset();
    cdsTX.clear();
    fColumn->showLines();
}

bool TSaleOnScreen::voidSelectedLine() {
    const int row = fColumn->currentRow();
    // With no row selected, currentRow is -1 and lineId becomes 0, so the prompt below is shown.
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
    if (const QString refusal = VoidRefusal(fDm.conx, fSalesID); !refusal.isEmpty()) {
        ShowError(refusal);
        return false;
    }
    if (!ask(QStringLiteral("Void current transaction"))) return false;
    fSale.VoidTransaction(fSalesID, fPreviousSalesID);
    return true;
}

void TSaleOnScreen::recallLast() {
    fSalesID = fPreviousSalesID;
    refresh();
}

void TSaleOnScreen::showAmountDue() {
    fAmountDue = TPaymentJournal(fDm.conx).amountDue(fSalesID);
    showPayState();
}

void TSaleOnScreen::reopen() {
    if (fSalesID > 0) CancelPayment(fDm.conx, fSalesID);
    fAmountDue.reset();
    refresh();
}

QString TSaleOnScreen::spokenNewLine() const {
    // The newest line is the one with the highest SALES_LINE_ID. For ids 5, 9 and 7 it is the row
    // with 9. Because newestId starts at 0, rows with no positive id are never chosen.
    int newest = -1;
    qint64 newestId = 0;
    for (int row = 0; row < cdsTX.rowCount(); ++row) {
        const qint64 id = cdsTX.value(row, QStringLiteral("SALES_LINE_ID")).toInt64();
        if (id > newestId) {
            newestId = id;
            newest = row;
        }
    }
    // With no product line, only the sub-total is spoken.
    if (newest < 0) return spokenSubTotal();
    const double quantity = cdsTX.value(newest, QStringLiteral("SALES_QTY")).toDouble();
    const QString line =
        QStringLiteral("%1, quantity %2, %3.")
            .arg(cdsTX.value(newest, QStringLiteral("PRODUCT")).toString().trimmed(),
                 QLocale::c().toString(quantity, 'g', 6),
                 MoneyText(cdsTX.value(newest, QStringLiteral("SALES_AMT")).toDouble()));
    return line + u' ' + spokenSubTotal();
}

QString TSaleOnScreen::spokenSubTotal() const {
    // An itemCount of 1 gives "item"; 0 or 2 gives "items".
    return QStringLiteral("Sub-total %1, %2 %3.")
        .arg(fTotals.subTotalText)
        .arg(fTotals.itemCount)
        .arg(fTotals.itemCount == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}

QString TSaleOnScreen::spokenAmountDue() const {
    // The amount is stored in hundredths: 1250 reaches MoneyText as 12.5. It is empty until
    // showAmountDue and after reopen or clear, and then nothing is spoken.
    return fAmountDue ? QStringLiteral("Amount due %1.").arg(MoneyText(*fAmountDue / 100.0))
                      : QString();
}

void TSaleOnScreen::showPayState() {
    // Passes whether any row is shown, together with the amount due, which is empty outside the
    // payment page.
    fColumn->setPayState({cdsTX.rowCount() > 0, fAmountDue});
}
