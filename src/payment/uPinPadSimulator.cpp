/*
 * Stands in for the payment provider's terminal client. TPinPadSimulator hands out till and hook
 * objects that refer back to it, records the calls made to it, and keeps one decision per
 * reference; TransactionStatus and Reversal answer from those decisions. The hook runs a
 * transaction either from configured results or, when interactive, from choices made on a virtual
 * pad device, and it shows translated prompts there as time passes. Abort only marks a reference:
 * the hook's waits notice the mark and end early, and AuthoriseTransaction then reports the card
 * as removed. The configuration can make one named call fail, and a stop request interrupts every
 * wait.
 */
#include "payment/uPinPadSimulator.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>

#include "app/uClock.h"
#include "app/uLanguages.h"
#include "app/uStopSignals.h"

namespace {

// Waits are cut into slices of at most this many milliseconds, so a stop request or an abort is
// noticed within about one slice.
constexpr int kPollMs = 50;
// Translation context for everything the pad shows.
constexpr const char* kPadContext = "TPinPadSimulator";

// The prompts the sample PIN pad file configures (uPaymentSettings), for the translators.
[[maybe_unused]] const char* const kSamplePrompts[] = {
    QT_TRANSLATE_NOOP("TPinPadSimulator", "Card inserted"),
    QT_TRANSLATE_NOOP("TPinPadSimulator", "Enter your PIN"),
    QT_TRANSLATE_NOOP("TPinPadSimulator", "PIN OK"),
    QT_TRANSLATE_NOOP("TPinPadSimulator", "Authorising, please wait"),
    QT_TRANSLATE_NOOP("TPinPadSimulator", "Please remove your card")};

// Shows minor units as units and two-digit hundredths with a sign, e.g. -5 gives "-0.05" and 1234
// gives "12.34".
QString MinorUnitsText(int amount) {
    const QString sign = amount < 0 ? QStringLiteral("-") : QString();
    const int units = std::abs(amount);
    return sign + QStringLiteral("%1.%2").arg(units / 100).arg(units % 100, 2, 10, QChar(u'0'));
}

// Throws, so any wait that sees a stop request leaves the transaction exactly where it stands.
[[noreturn]] void Interrupted() {
    throw TPaymentInterrupted();
}

}  // namespace

// Looks up the source text in the pad's translation context for the given language.
QString PinPadText(const QString& language, const char* source) {
    return TranslatedText(language, kPadContext, source);
}

QString PinPadPrompt(const QString& language, const QString& prompt) {
    // The UTF-8 bytes are kept in a local so the source pointer stays valid for the whole lookup.
    const QByteArray source = prompt.toUtf8();
    return PinPadText(language, source.constData());
}

// ---- The simulator's objects ---------------------------------------------------------------

class TSimTillInformation : public TillInformation {
public:
    // Records each setter as Name=value and keeps the value, so the hook can read the details back
    // after StartTransaction.
    explicit TSimTillInformation(TPinPadSimulator& owner) : owner_(owner) {}
    void setMerchantName(const QString& value) override {
        set(u"MerchantName", merchantName, value);
    }
    void setAddress1(const QString& value) override { set(u"Address1", address1, value); }
    void setAddress2(const QString& value) override { set(u"Address2", address2, value); }
    void setAddress3(const QString& value) override { set(u"Address3", address3, value); }
    void setPhoneNumber(const QString& value) override { set(u"PhoneNumber", phoneNumber, value); }

    // Public so the hook can copy them once it has cast the till object.
    QString merchantName, address1, address2, address3, phoneNumber;

private:
    void set(QStringView name, QString& field, const QString& value) {
        owner_.record(name.toString() + u'=' + value);
        field = value;
    }
    TPinPadSimulator& owner_;
};

// A plain holder whose public fields AuthoriseTransaction fills in; it is copied into decisions
// and status answers.
class TSimTransactionInfo : public TransactionInfo {
public:
    int ResponseCode() const override { return responseCode; }
    QString AuthorisationCode() const override { return authorisationCode; }
    QString MerchantNo() const override { return merchantNo; }
    QString TerminalId() const override { return terminalId; }
    QString SchemeName() const override { return schemeName; }
    QString PanFirst6Digits() const override { return panFirst6Digits; }
    QString PanLast4Digits() const override { return panLast4Digits; }
    QString DccCurrencyCode() const override { return dccCurrencyCode; }
    QString CustomerReceipt() const override { return customerReceipt; }
    int CustomerVerification() const override { return customerVerification; }
    int DataEntryMethod() const override { return dataEntryMethod; }

    // As the hook sets it: 1 for an approval, 2 for a decline, 3 for a removed card; otherwise the
    // configured code.
    int responseCode = 0;
    QString authorisationCode, merchantNo, terminalId, schemeName, panFirst6Digits, panLast4Digits,
        dccCurrencyCode, customerReceipt;
    int customerVerification = 0;
    int dataEntryMethod = 0;
};

class TSimTransactionHook : public NonGuiTransactionHook {
public:
    explicit TSimTransactionHook(TPinPadSimulator& owner) : owner_(owner) {}

    // The reference is the key decide stores outcomes under, so nothing is decided until this
    // call.
    void PrepareTransaction(const QString& reference, int amount) override {
        owner_.record(QStringLiteral("PrepareTransaction(%1, %2)").arg(reference).arg(amount));
        reference_ = reference;
        amount_ = amount;
    }
    void SetCustomerLanguage(const QString& code) override {
        language_ = code;
        // Also stored on the simulator, so the language that was asked for can be read outside the
        // hook.
        owner_.customerLanguage_ = code;
    }
    bool StartTransaction(TillInformation& till) override;
    int CardEnquiry(int transactionType, int transactionAmount, int allowedDataEntryTypes) override;
    int AuthoriseTransaction(int cashbackAmount, TransactionInfo& info) override;
    bool ConfirmTransaction(int confirmType, const QString& transactionReference,
                            const QString& authCode, TransactionInfo& info) override;
    void AbortTransaction() override;
    void EndTransaction() override;
    QString StatusMessage() override;

private:
    const TPinPadConfig& config() const { return owner_.config_; }
    // Records the full call text first, then checks for a configured failure by the name before
    // "(": "CardEnquiry(1, 500, 7)" is checked as CardEnquiry. A failing call still shows up in
    // the log.
    void enter(const QString& call) {
        owner_.record(call);
        owner_.failIfConfigured(call.left(call.indexOf(u'(')));
    }
    QString currentStatus() const;
    // Lets ms pass with the pad's screen following the terminal's prompts.
    void pause(int ms);
    TPinPadChoice waitForChoice();
    void show(const QString& text) {
        if (device_) device_->display(text);
    }
    QString text(const char* source) const { return PinPadText(language_, source); }
    QString receiptText(const TSimTransactionInfo& info) const;
    // True once Abort has been called on the simulator for this transaction's reference.
    bool aborted() const { return owner_.aborted_.count(reference_) > 0; }

    // Nothing is stored without a reference. The info is copied, so later changes to the caller's
    // object do not reach the stored decision.
    void decide(TTerminalStatus::State state, const TSimTransactionInfo* info) {
        if (reference_.isEmpty()) return;
        owner_.decide(
            reference_,
            {state, amount_, info ? std::make_shared<const TSimTransactionInfo>(*info) : nullptr});
    }

    TPinPadSimulator& owner_;
    QString reference_;
    QString language_ = EnglishCode;  // of the pad's prompts
    std::unique_ptr<TPinPadDevice> device_;
    // Stays None unless an interactive choice is made.
    TPinPadChoice choice_ = TPinPadChoice::None;
    QString merchant_;
    QStringList address_;
    int amount_ = 0;
    // Prompts are timed from the moment the card is presented; they show only while this is set.
    bool presented_ = false;
    QElapsedTimer sincePresented_;
};

bool TSimTransactionHook::StartTransaction(TillInformation& till) {
    enter(QStringLiteral("StartTransaction()"));
    // A till object from another client is ignored, which leaves the merchant and address empty on
    // the receipt.
    if (auto* details = dynamic_cast<TSimTillInformation*>(&till)) {
        merchant_ = details->merchantName;
        address_ = {details->address1, details->address2, details->address3, details->phoneNumber};
    }
    // An interactive run needs the device factory and throws without it. The device stays open
    // until EndTransaction.
    if (config().interactive) {
        if (!owner_.openDevice_)
            throw TPaymentClientError(QStringLiteral("StartTransaction"),
                                      QStringLiteral("the virtual PIN pad is not available"));
        device_ = owner_.openDevice_();
        show(merchant_ + QStringLiteral("\n\n") +
             text(QT_TRANSLATE_NOOP("TPinPadSimulator", "Present card")));
        choice_ = waitForChoice();
        // The person at the pad chose that no terminal answers: the reference is decided as
        // declined and the start fails.
        if (choice_ == TPinPadChoice::NoTerminal) {
            show(text(QT_TRANSLATE_NOOP("TPinPadSimulator", "No terminal")));
            decide(TTerminalStatus::State::Declined, nullptr);
            return false;
        }
    } else if (!config().connected) {
        decide(TTerminalStatus::State::Declined, nullptr);
        return false;
    }
    presented_ = true;
    sincePresented_.start();
    return true;
}

int TSimTransactionHook::CardEnquiry(int transactionType, int transactionAmount,
                                     int allowedDataEntryTypes) {
    enter(QStringLiteral("CardEnquiry(%1, %2, %3)")
              .arg(transactionType)
              .arg(transactionAmount)
              .arg(allowedDataEntryTypes));
    // This amount replaces the one from PrepareTransaction for the screen, the receipt and the
    // decision.
    amount_ = transactionAmount;
    show(text(QT_TRANSLATE_NOOP("TPinPadSimulator", "TOTAL %1")).arg(MinorUnitsText(amount_)));
    pause(config().cardEnquiryDelayMs);
    // An interactive run always succeeds here; otherwise the configured result is returned.
    return config().interactive ? 0 : config().cardEnquiryResult;
}

int TSimTransactionHook::AuthoriseTransaction(int cashbackAmount, TransactionInfo& info) {
    enter(QStringLiteral("AuthoriseTransaction(%1)").arg(cashbackAmount));
    auto* result = dynamic_cast<TSimTransactionInfo*>(&info);
    // Only this simulator's own info object can be filled in.
    if (!result)
        throw TPaymentClientError(
            QStringLiteral("AuthoriseTransaction"),
            QStringLiteral("the transaction information is not this client's"));
    pause(config().authoriseDelayMs);
    // An abort before or during the wait turns the outcome into a removed card, whatever was
    // chosen.
    if (aborted()) choice_ = TPinPadChoice::RemoveCard;
    const TPinPadConfig& c = config();
    switch (choice_) {
        case TPinPadChoice::Approve:
            result->responseCode = 1;
            break;
        case TPinPadChoice::Decline:
            result->responseCode = 2;
            break;
        case TPinPadChoice::RemoveCard:
            result->responseCode = 3;
            break;
        case TPinPadChoice::None:
        case TPinPadChoice::NoTerminal:
            result->responseCode = c.responseCode;
            break;
    }
    // Only an approval carries an authorisation code.
    result->authorisationCode = result->responseCode == 1 ? c.authorisationCode : QString();
    result->merchantNo = c.merchantNo;
    result->terminalId = c.terminalId;
    result->schemeName = c.schemeName;
    result->panFirst6Digits = c.panFirst6Digits;
    result->panLast4Digits = c.panLast4Digits;
    result->dccCurrencyCode = c.dccCurrencyCode;
    result->customerVerification = c.customerVerification;
    result->dataEntryMethod = c.dataEntryMethod;
    // Built last, because the receipt reads the fields set above.
    result->customerReceipt = receiptText(*result);
    show(result->responseCode == 1 ? text(QT_TRANSLATE_NOOP("TPinPadSimulator", "APPROVED"))
                                   : text(QT_TRANSLATE_NOOP("TPinPadSimulator", "NOT APPROVED")));
    // A nonzero configured result keeps the decision from being Approved even with response code
    // 1. For example, code 1 with result 5 is decided Declined and returns 5.
    const int authorised = config().interactive ? 0 : c.authoriseResult;
    const bool approved = authorised == 0 && result->responseCode == 1;
    // Code 3 is decided Aborted and every other unapproved case Declined; the decision holds a
    // copy of the info as it stands now.
    decide(approved                    ? TTerminalStatus::State::Approved
           : result->responseCode == 3 ? TTerminalStatus::State::Aborted
                                       : TTerminalStatus::State::Declined,
           result);
    return authorised;
}

bool TSimTransactionHook::ConfirmTransaction(int confirmType, const QString& transactionReference,
                                             const QString& authCode, TransactionInfo& info) {
    enter(QStringLiteral("ConfirmTransaction(%1, %2, %3)")
              .arg(confirmType)
              .arg(transactionReference, authCode));
    // The decision was copied at AuthoriseTransaction, so this REF line reaches only the caller's
    // info, not what TransactionStatus returns.
    if (auto* result = dynamic_cast<TSimTransactionInfo*>(&info))
        result->customerReceipt += QStringLiteral("\r\nREF: ") + transactionReference;
    return true;
}

// Only shows CANCELLED. It neither marks the reference as aborted nor changes its decision.
void TSimTransactionHook::AbortTransaction() {
    enter(QStringLiteral("AbortTransaction()"));
    show(text(QT_TRANSLATE_NOOP("TPinPadSimulator", "CANCELLED")));
}

// Ends the presentation, so prompts stop, and closes the pad device.
void TSimTransactionHook::EndTransaction() {
    enter(QStringLiteral("EndTransaction()"));
    presented_ = false;
    device_.reset();
}

QString TSimTransactionHook::StatusMessage() {
    // Can fail through the configuration but is never recorded, so polling it leaves the call log
    // unchanged.
    owner_.failIfConfigured(QStringLiteral("StatusMessage"));
    return currentStatus();
}

// Shows the last prompt, in list order, whose time has passed since the card was presented. With
// prompts at 0, 1500 and 4000 ms, the one at 1500 ms shows at 2000 ms.
QString TSimTransactionHook::currentStatus() const {
    if (!presented_) return {};
    QString status;
    for (const TPinPadStatus& step : config().statusMessages)
        if (step.atMs <= sincePresented_.elapsed()) status = step.text;
    return status.isEmpty() ? status : PinPadPrompt(language_, status);
}

// Waits in slices, redrawing the total with the current prompt, until ms have passed or the
// reference is aborted; a stop request throws instead. A 120 ms pause waits about 50, 50 and then
// 20 ms; a pause of zero does not wait.
void TSimTransactionHook::pause(int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms && !aborted()) {
        if (StopRequested()) Interrupted();
        owner_.wait_(int(std::min<qint64>(kPollMs, ms - elapsed.elapsed())));
        const QString status = currentStatus();
        if (!status.isEmpty())
            show(text(QT_TRANSLATE_NOOP("TPinPadSimulator", "TOTAL %1"))
                     .arg(MinorUnitsText(amount_)) +
                 QStringLiteral("\n\n") + status);
    }
}

TPinPadChoice TSimTransactionHook::waitForChoice() {
    device_->offerChoice(true);
    QElapsedTimer elapsed;
    elapsed.start();
    TPinPadChoice choice = device_->choice();
    while (choice == TPinPadChoice::None && elapsed.elapsed() < config().choiceTimeoutMs &&
           !aborted()) {
        if (StopRequested()) Interrupted();
        owner_.wait_(kPollMs);
        choice = device_->choice();
    }
    device_->offerChoice(false);
    // A timeout or an abort without a choice counts as the card being removed.
    return choice == TPinPadChoice::None ? TPinPadChoice::RemoveCard : choice;
}

// Skips empty address lines. It adds PIN VERIFIED when customerVerification is 1 and the
// authorisation code only for an approval. The time comes from Clock, not from the system time
// directly.
QString TSimTransactionHook::receiptText(const TSimTransactionInfo& info) const {
    QStringList lines{QStringLiteral("CUSTOMER COPY"), merchant_};
    for (const QString& line : address_)
        if (!line.isEmpty()) lines << line;
    lines << QStringLiteral("MID: ") + info.merchantNo << QStringLiteral("TID: ") + info.terminalId
          << info.schemeName.toUpper() << QStringLiteral("************") + info.panLast4Digits
          << QStringLiteral("SALE")
          << QStringLiteral("AMOUNT        %1").arg(MinorUnitsText(amount_));
    if (info.responseCode == 1) {
        if (info.customerVerification == 1) lines << QStringLiteral("PIN VERIFIED");
        lines << QStringLiteral("AUTH CODE: ") + info.authorisationCode;
    }
    lines << Clock::instance().now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
          << (info.responseCode == 1 ? QStringLiteral("APPROVED") : QStringLiteral("DECLINED"))
          << QStringLiteral("PLEASE RETAIN RECEIPT") << QStringLiteral("FOR YOUR RECORDS");
    return lines.join(QStringLiteral("\r\n"));
}

// ---- TPinPadSimulator ---------------------------------------------------------------------

TPinPadSimulator::TPinPadSimulator(TPinPadConfig config, TPinPadDeviceFactory openDevice,
                                   std::function<void(int ms)> wait)
    : config_(std::move(config)),
      journalId_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      openDevice_(std::move(openDevice)),
      wait_(std::move(wait)) {
    // The core only sleeps; the kiosk passes a wait that keeps its screens alive.
    if (!wait_) wait_ = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

// The till and hook objects keep a reference to this simulator, so it must outlive them.
std::unique_ptr<TillInformation> TPinPadSimulator::CreateTillInformation() {
    return std::make_unique<TSimTillInformation>(*this);
}

std::unique_ptr<TransactionInfo> TPinPadSimulator::CreateTransactionInfo() {
    return std::make_unique<TSimTransactionInfo>();
}

std::unique_ptr<NonGuiTransactionHook> TPinPadSimulator::CreateNonGuiTransactionHook() {
    return std::make_unique<TSimTransactionHook>(*this);
}

void TPinPadSimulator::record(const QString& call) {
    calls_ << call;
}

// A later decision for the same reference replaces the earlier one.
void TPinPadSimulator::decide(const QString& reference, Decision decision) {
    decisions_.insert_or_assign(reference, std::move(decision));
}

// The journal id is made fresh for each simulator object, so an identity taken from another
// instance never equals this one.
TTerminalIdentity TPinPadSimulator::Identify() {
    record(QStringLiteral("Identify"));
    failIfConfigured(QStringLiteral("Identify"));
    return {config_.terminalId, journalId_};
}

// An unknown reference is answered NotFound with this simulator's identity. A known one gets the
// POI id "SIM-" plus the reference and a copy of the stored card details.
TTerminalStatus TPinPadSimulator::TransactionStatus(const QString& reference) {
    record(QStringLiteral("TransactionStatus(%1)").arg(reference));
    failIfConfigured(QStringLiteral("TransactionStatus"));
    TTerminalStatus status;
    status.identity = {config_.terminalId, journalId_};
    const auto found = decisions_.find(reference);
    if (found == decisions_.end()) return status;
    status.state = found->second.state;
    status.amount = found->second.amount;
    status.poiTransactionId = QStringLiteral("SIM-") + reference;
    if (const auto* info = dynamic_cast<const TSimTransactionInfo*>(found->second.info.get()))
        status.info = std::make_unique<TSimTransactionInfo>(*info);
    return status;
}

// Never checked for a configured failure. It only marks the reference, and the hook's waits poll
// the mark.
void TPinPadSimulator::Abort(const QString& reference) {
    record(QStringLiteral("Abort(%1)").arg(reference));
    aborted_.insert(reference);
}

// An Approved decision becomes Reversed. Asking again still returns true and changes nothing,
// while Declined, Aborted and unknown references give false.
bool TPinPadSimulator::Reversal(const QString& reference) {
    record(QStringLiteral("Reversal(%1)").arg(reference));
    failIfConfigured(QStringLiteral("Reversal"));
    const auto found = decisions_.find(reference);
    if (found == decisions_.end()) return false;
    auto& state = found->second.state;
    if (state == TTerminalStatus::State::Approved) state = TTerminalStatus::State::Reversed;
    return state == TTerminalStatus::State::Reversed;
}

// Compares the name case-insensitively with the single configured failing call; an empty name
// turns failures off. Abort never consults it.
void TPinPadSimulator::failIfConfigured(const QString& call) const {
    if (!config_.failingCall.isEmpty() &&
        call.compare(config_.failingCall, Qt::CaseInsensitive) == 0)
        throw TPaymentClientError(call,
                                  QStringLiteral("the terminal reported an error (simulated)"));
}
