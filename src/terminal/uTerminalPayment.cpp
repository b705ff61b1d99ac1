/*
 * Runs one payment through the simulator's till, transaction-info and hook objects in the kiosk's
 * order, and turns what happened into a TPaymentDecision. PaymentRecord turns any decision into
 * the journal's Payment record, with its Result worked out by TerminalProtocol::PaymentResult.
 * AbortedDecision and RefusedDecision build decisions without touching the pad. While steps runs,
 * hook_ points at the live hook, and the simulator's wait callback polls its status message before
 * and after each wait, so every new prompt reaches prompt_ as soon as the pad shows it.
 */
#include "terminal/uTerminalPayment.h"

using TerminalProtocol::TRequest;

namespace {

// Called right after authorisation so that declined payments are journalled with their codes too;
// the receipt is read again after confirmation.
void CopyInfo(const TransactionInfo& info, TPaymentDecision& d) {
    d.responseCode = info.ResponseCode();
    d.authorisationCode = info.AuthorisationCode();
    d.merchantNo = info.MerchantNo();
    d.terminalId = info.TerminalId();
    d.schemeName = info.SchemeName();
    d.panFirst6Digits = info.PanFirst6Digits();
    d.panLast4Digits = info.PanLast4Digits();
    d.dccCurrencyCode = info.DccCurrencyCode();
    d.customerReceipt = info.CustomerReceipt();
    d.customerVerification = info.CustomerVerification();
    d.dataEntryMethod = info.DataEntryMethod();
}

// The pad's cancelled screen and the end of the transaction, as the kiosk ends a payment that
// did not go through.
void AbortAndEnd(NonGuiTransactionHook& hook) {
    hook.AbortTransaction();
    hook.EndTransaction();
}

}  // namespace

// A decision for a payment aborted on request: ResponseCode 3 and the pad's merchant and terminal
// ids, with every other field left at its default, since no step of the pad runs.
TPaymentDecision AbortedDecision(const TPinPadConfig& config) {
    TPaymentDecision d;
    d.responseCode = 3;
    d.merchantNo = config.merchantNo;
    d.terminalId = config.terminalId;
    return d;
}

// Setting failingCall makes PaymentRecord treat the decision as failed, e.g. reason "Busy" gives
// Result "Failure", FailingCall "Payment", ErrorCondition "Busy".
TPaymentDecision RefusedDecision(const TPinPadConfig& config, const QString& reason) {
    TPaymentDecision d;
    d.merchantNo = config.merchantNo;
    d.terminalId = config.terminalId;
    d.failingCall = QStringLiteral("Payment");
    d.errorCondition = reason;
    return d;
}

// Every key is written for every record, so a payment that stopped early still has all of them
// with the decision's defaults. FailingCall and ErrorCondition are added only for a failed
// decision.
QJsonObject PaymentRecord(const TRequest& request, const TPaymentDecision& d,
                          const QString& poiTransactionId, const QDateTime& time) {
    const bool failed = !d.failingCall.isEmpty();
    QJsonObject record{
        {QStringLiteral("Record"), QStringLiteral("Payment")},
        {QStringLiteral("SaleTransactionID"), request.saleTransactionId},
        {QStringLiteral("POITransactionID"), poiTransactionId},
        {QStringLiteral("Result"),
         TerminalProtocol::PaymentResult(d.connected, d.cardEnquiryResult, d.authoriseResult,
                                         d.responseCode, failed)},
        {QStringLiteral("Amount"), request.amount},
        {QStringLiteral("Connected"), d.connected},
        {QStringLiteral("CardEnquiryResult"), d.cardEnquiryResult},
        {QStringLiteral("AuthoriseResult"), d.authoriseResult},
        {QStringLiteral("ResponseCode"), d.responseCode},
        {QStringLiteral("AuthorisationCode"), d.authorisationCode},
        {QStringLiteral("MerchantNo"), d.merchantNo},
        {QStringLiteral("TerminalId"), d.terminalId},
        {QStringLiteral("SchemeName"), d.schemeName},
        {QStringLiteral("PanFirst6Digits"), d.panFirst6Digits},
        {QStringLiteral("PanLast4Digits"), d.panLast4Digits},
        {QStringLiteral("DccCurrencyCode"), d.dccCurrencyCode},
        {QStringLiteral("CustomerVerification"), d.customerVerification},
        {QStringLiteral("DataEntryMethod"), d.dataEntryMethod},
        {QStringLiteral("CustomerReceipt"), d.customerReceipt},
        {QStringLiteral("Time"), time.toString(Qt::ISODate)},
    };
    if (failed) {
        record.insert(QStringLiteral("FailingCall"), d.failingCall);
        record.insert(QStringLiteral("ErrorCondition"), d.errorCondition);
    }
    return record;
}

// The wait given to the simulator wraps the caller's wait with prompt polls. The lambda reads
// wait_ and hook_ only when the simulator calls it during steps, never while this object is being
// built.
TTerminalPayment::TTerminalPayment(const TPinPadConfig& config, TPinPadDeviceFactory openDevice,
                                   std::function<void(int ms)> wait,
                                   std::function<void(const QString&)> prompt)
    : simulator_(config, std::move(openDevice),
                 // The pad shows a prompt as it comes, before the wait, so an abort that
                 // arrives meanwhile finds it on the customer's display already.
                 [this](int ms) {
                     pollPrompt();
                     wait_(ms);
                     pollPrompt();
                 }),
      wait_(std::move(wait)),
      prompt_(std::move(prompt)) {}

// Only TPaymentClientError becomes a failed decision, named after the call that raised it. Any
// other exception, such as one thrown by the wait callback to cut the payment short, leaves run
// unchanged.
TPaymentDecision TTerminalPayment::run(const TRequest& request) {
    try {
        return steps(request);
    } catch (const TPaymentClientError& e) {
        TPaymentDecision failed;
        failed.merchantNo = simulator_.config().merchantNo;
        failed.terminalId = simulator_.config().terminalId;
        failed.failingCall = e.call();
        failed.errorCondition = QString::fromStdString(e.what());
        return failed;
    }
}

// Each step runs only if the one before it went through. Every early return aborts and then ends
// the transaction, and returns the decision as filled so far.
TPaymentDecision TTerminalPayment::steps(const TRequest& request) {
    const std::unique_ptr<TillInformation> till = simulator_.CreateTillInformation();
    const QJsonObject& m = request.merchant;
    till->setMerchantName(m.value(u"MerchantName").toString());
    till->setAddress1(m.value(u"Address1").toString());
    till->setAddress2(m.value(u"Address2").toString());
    till->setAddress3(m.value(u"Address3").toString());
    till->setPhoneNumber(m.value(u"PhoneNumber").toString());
    const std::unique_ptr<TransactionInfo> info = simulator_.CreateTransactionInfo();
    const std::unique_ptr<NonGuiTransactionHook> hook = simulator_.CreateNonGuiTransactionHook();
    hook->PrepareTransaction(request.saleTransactionId, request.amount);
    hook->SetCustomerLanguage(request.customerLanguage);
    // Release is declared after hook, so it is destroyed first. hook_ is therefore reset on every
    // exit, exceptions included, before the hook it points to is freed, and pollPrompt never reads
    // a freed hook.
    hook_ = hook.get();
    struct Release {
        NonGuiTransactionHook*& hook;
        ~Release() { hook = nullptr; }
    } release{hook_};

    TPaymentDecision d;
    d.merchantNo = simulator_.config().merchantNo;
    d.terminalId = simulator_.config().terminalId;
    d.connected = hook->StartTransaction(*till);
    // Not connected: only the ids and connected=false are set, and PaymentResult reads that as
    // Declined.
    if (!d.connected) {
        AbortAndEnd(*hook);
        return d;
    }
    d.cardEnquiryResult = hook->CardEnquiry(0, request.amount, 1);
    // Only results 0 and 2 go on to authorisation; any other value ends the payment here with no
    // authorise result.
    if (d.cardEnquiryResult != 0 && d.cardEnquiryResult != 2) {
        AbortAndEnd(*hook);
        return d;
    }
    d.authoriseResult = hook->AuthoriseTransaction(0, *info);
    CopyInfo(*info, d);
    // Confirmation needs authorise result 0 and ResponseCode 1. For example, result 0 with
    // ResponseCode 3 is aborted at the pad and journalled as Aborted.
    if (d.authoriseResult != 0 || d.responseCode != 1) {
        AbortAndEnd(*hook);
        return d;
    }
    hook->ConfirmTransaction(0, request.saleTransactionId, d.authorisationCode, *info);
    // Read again after confirmation, replacing the receipt CopyInfo took after authorisation.
    d.customerReceipt = info->CustomerReceipt();
    hook->EndTransaction();
    return d;
}

// Forwards only a prompt that is non-empty and differs from the last one forwarded, so the poll
// before and after one wait sends the same screen once. Outside steps, hook_ is null and nothing
// happens.
void TTerminalPayment::pollPrompt() {
    if (!hook_) return;
    const QString prompt = hook_->StatusMessage();
    if (prompt.isEmpty() || prompt == lastPrompt_) return;
    lastPrompt_ = prompt;
    prompt_(prompt);
}
