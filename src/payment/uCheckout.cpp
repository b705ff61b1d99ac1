/*
 * Decides how a sale gets paid at checkout. Sales that test mode counts as paid, and sales with
 * nothing left to pay, are finished without the terminal. Any other sale goes to RunCardPayment,
 * but only after the journal shows no earlier attempt still in doubt. TakeCardPayment first
 * settles frozen attempts through the terminal client and only then reads the amount due, so a new
 * charge never runs beside an undecided one; the client opened for settling is reused for the
 * payment. CancelPayment and VoidRefusal check the same journal, so a frozen or card-paid sale is
 * left unchanged.
 */
#include "payment/uCheckout.h"

#include <QLocale>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "app/uFiles.h"
#include "app/uLog.h"
#include "app/uText.h"
#include "db/fbQuery.h"
#include "payment/uPaymentJournal.h"
#include "payment/uSettlement.h"
#include "payment/uTestMode.h"

// The customer's texts are marked for the translators and shown through ShownPaymentText.
const QString ReceiptQuestion = QStringLiteral(QT_TRANSLATE_NOOP(
    "TPaymentResult", "Thank you for your purchase\r\n\r\n\r\nDo you wish to print a receipt?"));

const QString PaymentFailedMessage = QStringLiteral(QT_TRANSLATE_NOOP(
    "TPaymentResult", "Sorry, we could not complete your payment. Please ask a member of staff."));
const QString TerminalUnavailableMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("TPaymentResult", "Payment terminal unavailable"));
const QString CardPaymentsUnavailableMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("TPaymentResult", "Card payments unavailable"));
const QString FrozenSaleMessage = QStringLiteral(
    "The card payment of this sale is still being checked with the terminal. It cannot be "
    "changed now.");

// A scheme's position in this list is the index SchemeIndex returns, so reordering or removing
// entries changes every index it gives.
const QStringList cardSchemeNames = {
    QStringLiteral("Unknown"),
    QStringLiteral("Cash"),
    QStringLiteral("Cheque"),
    QStringLiteral("Laser"),
    QStringLiteral("Visa"),
    QStringLiteral("MasterCard"),
    QStringLiteral("Amex"),
    QStringLiteral("Diners"),
    QStringLiteral("OilCoCardName"),
    QStringLiteral("DCI"),
    QStringLiteral("Morgan"),
    QStringLiteral("Maestro"),
    QStringLiteral("VisaDebit"),
    QStringLiteral("Debit Mastercard"),
    QStringLiteral("Electron"),
    QStringLiteral("JCB"),
    QStringLiteral("Solo"),
    QStringLiteral("UK Maestro"),
    QStringLiteral("18"),
    QStringLiteral("Credit Card"),
    QStringLiteral("Chip Card"),
    QStringLiteral("21"),
};

namespace {

// How long, in milliseconds, a message shown without a running payment stays on screen.
constexpr int kResultMs = 3000;

// A view for messages shown without a payment running.
TPaymentResult ShowMessage(const TPaymentTerminal& terminal, const TPaymentResult& result) {
    if (terminal.openView) terminal.openView()->showResult(kResultMs, result);
    return result;
}

}  // namespace

// Case-insensitive linear search that returns the first matching index, e.g. "visa" gives 4. It
// returns -1 for any name not in the list, an empty name included, since no entry is empty.
int SchemeIndex(const QString& schemeName) {
    for (int i = 0; i < cardSchemeNames.size(); ++i)
        if (cardSchemeNames.at(i).compare(schemeName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Scales to minor units and rounds to six decimals first, so binary noise does not decide the
// final rounding. A product such as 100.49999999999999 becomes 100.5 and then 100, because halves
// go to even; 267.5 gives 268.
qint64 AmountInMinorUnits(double amount) {
    const double minor = std::round(amount * 100 * 1e6) / 1e6;
    return qint64(std::nearbyint(minor));  // the default rounding mode sends halves to even
}

// The sale id, a dash and the time to the second, so a sale's reference changes only from one
// second to the next.
QString PaymentReference(int salesId, const QDateTime& at) {
    return QString::number(salesId) + u'-' + at.toString(QStringLiteral("yyyyMMddhhmmss"));
}

// Files receipts under Receipts/year/MM-month/reference.rcp in the data folder. The month name
// comes from the default QLocale, so it follows the machine's locale.
QString CardReceiptPath(const QString& dataFolder, const QDateTime& at, const QString& reference) {
    const QString month = at.toString(QStringLiteral("MM")) + u'-' +
                          QLocale().monthName(at.date().month(), QLocale::ShortFormat);
    return IncludeSlash(dataFolder) + QStringLiteral("Receipts/") +
           at.toString(QStringLiteral("yyyy")) + u'/' + month + u'/' + reference +
           QStringLiteral(".rcp");
}

TPaymentResult TakeCardPayment(fb::Connection& conx, int salesId, const TPaymentTerminal& terminal,
                               const QString& dataFolder) {
    using Outcome = TPaymentResult::Outcome;
    TPaymentJournal journal(conx);
    std::unique_ptr<TPaymentClient> client;
    const auto unavailable = [&] {
        WriteLog(QStringLiteral("Card payment of sale %1: no payment terminal is configured "
                                "(Terminal in PinPad.ini)")
                     .arg(salesId),
                 0);
        return ShowMessage(terminal, {Outcome::Unavailable, {}, CardPaymentsUnavailableMessage});
    };
    // Never a second charge: what earlier attempts of the sale did is known first.
    if (journal.frozen(salesId)) {
        if (!terminal.openClient)
            return {Outcome::InDoubt, CheckingPaymentHeading, CheckingPaymentMessage};
        client = terminal.openClient();
        // Settling can finish earlier attempts, which is why the amount due is read only after it.
        const TSettlement settled = SettlePayments(conx, *client, dataFolder, salesId);
        if (settled.unsettled > 0) {
            WriteLog(QStringLiteral("Card payment of sale %1 waits for an earlier attempt: %2")
                         .arg(salesId)
                         .arg(settled.problem),
                     0);
            return {Outcome::InDoubt, CheckingPaymentHeading, CheckingPaymentMessage};
        }
    }
    const qint64 amount = journal.amountDue(salesId);
    // Zero or less means there is nothing to charge. An overpayment is only logged, and the sale
    // is finished as paid without the terminal.
    if (amount <= 0) {
        if (amount < 0)
            WriteLog(QStringLiteral("Sale %1 was paid %2 more than it now comes to; it is "
                                    "finished without the terminal")
                         .arg(salesId)
                         .arg(MoneyText(-amount / 100.0)),
                     0);
        journal.finishWithoutPayment(salesId);
        return {Outcome::Paid, {}, {}};
    }
    if (!terminal.openClient) return unavailable();
    if (!client) client = terminal.openClient();
    // The hook takes amounts as int, so anything above INT_MAX ends with an exception instead of
    // being truncated.
    if (amount > INT_MAX)
        throw std::runtime_error(
            QStringLiteral("The amount due of sale %1 (%2) is beyond what a card can pay.")
                .arg(salesId)
                .arg(MoneyText(amount / 100.0))
                .toStdString());
    return RunCardPayment(conx, salesId, amount, terminal, *client, dataFolder);
}

TPaymentResult PayForSale(fb::Connection& conx, int salesId, const TPaymentTerminal& terminal,
                          const QString& dataFolder) {
    // Sales that test mode counts as paid are finished through the journal and never reach the
    // terminal.
    if (PaidInTestMode(conx, salesId)) {
        TPaymentJournal(conx).finishWithoutPayment(salesId);
        return {TPaymentResult::Outcome::Paid, {}, {}};
    }
    return TakeCardPayment(conx, salesId, terminal, dataFolder);
}

void CancelPayment(fb::Connection& conx, int salesId) {
    // A frozen sale keeps its promotion hits; for any other sale they are deleted.
    if (TPaymentJournal(conx).frozen(salesId)) return;
    fb::Query q(conx);
    q.setSQL(QStringLiteral("delete from TBL_PROMO_HITS where SALES_ID = :SID"));
    q.bind(QStringLiteral("SID"), salesId);
    q.execSQL();
    q.close();
}

// Returns why a void is refused, or an empty text when it may go ahead. Sale ids of zero or below
// are never refused.
QString VoidRefusal(fb::Connection& conx, int salesId) {
    if (salesId <= 0) return {};
    TPaymentJournal journal(conx);
    if (journal.frozen(salesId))
        return QStringLiteral(
            "The card payment of this sale is still being checked with the "
            "terminal. It cannot be voided now.");
    if (journal.hasPayment(salesId))
        return QStringLiteral("This sale has been paid by card and cannot be voided.");
    return {};
}
