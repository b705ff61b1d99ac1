/*
 * Lists the unsettled card payment attempts of a sale as read from the payment journal, and lets
 * staff settle them. Nothing can be decided until a staff card scanned into the dialog's scan
 * buffer is accepted as the decider; a later card replaces the decider. Each action (ask the
 * terminal, Paid, Not Paid) changes the journal and then calls refresh(), which re-reads the
 * attempts, keeps the selection and enables the keys. When a sale is on screen and nothing is left
 * in doubt, refresh() accepts the dialog. Next Customer also accepts it, but with fPutAside set.
 */
#include "payment/fm_paymentDoubts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/uClock.h"
#include "app/uLog.h"
#include "db/fbQuery.h"
#include "payment/uPaymentDoubts.h"
#include "payment/uSettlement.h"
#include "ui/AdvDialogs.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_Window.h"

namespace {

// Also shown after a refused card, following the refusal text, so staff are told again what to do.
const QString ScanCardText = QStringLiteral("Scan a manager's card to decide.");

QPushButton* Key(const QString& name, const QString& caption, QWidget* parent) {
    auto* key = new QPushButton(caption, parent);
    key->setObjectName(name);
    key->setFont(KioskFont(KioskFace::Tahoma, 14));
    key->setMinimumHeight(48);
    // A touch on a key never takes the keyboard from the scan buffer or the code field.
    key->setFocusPolicy(Qt::NoFocus);
    return key;
}

}  // namespace

TfmPaymentDoubts::TfmPaymentDoubts(fb::Connection& conx, std::function<void()> askTerminal,
                                   int salesId, QWidget* parent)
    : TfmBaseDialog(parent), fConx(conx), fAskTerminal(std::move(askTerminal)), fSalesId(salesId) {
    setObjectName(QStringLiteral("fmPaymentDoubts"));
    setFixedSize(DoubtsClientSize.grownBy({BorderWidth, BorderWidth, BorderWidth, BorderWidth}));
    clientArea()->resize(DoubtsClientSize);
    pnHeader->resize(DoubtsClientSize.width(), HeaderHeight);
    setHeaderCaption(QStringLiteral("Payments in Doubt"));

    auto* body = new QWidget(clientArea());
    body->setGeometry(12, HeaderHeight + 8, DoubtsClientSize.width() - 24,
                      DoubtsClientSize.height() - HeaderHeight - 16);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    lbStaff = new QLabel(ScanCardText, body);
    lbStaff->setObjectName(QStringLiteral("lbStaff"));
    lbStaff->setFont(KioskFont(KioskFace::Tahoma, 14));
    lbStaff->setWordWrap(true);
    lbDoubts = new QListWidget(body);
    lbDoubts->setObjectName(QStringLiteral("lbDoubts"));
    lbDoubts->setAccessibleName(QStringLiteral("Payments in doubt"));
    lbDoubts->setFont(KioskFont(KioskFace::Tahoma, 12));
    ebAuthCode = new QLineEdit(body);
    ebAuthCode->setObjectName(QStringLiteral("ebAuthCode"));
    ebAuthCode->setAccessibleName(QStringLiteral("Authorisation code from the card receipt"));
    ebAuthCode->setPlaceholderText(QStringLiteral("Authorisation code from the card receipt"));
    ebAuthCode->setMaxLength(40);
    cmAsk = Key(QStringLiteral("cmAsk"), QStringLiteral("Ask Terminal"), body);
    cmPaid = Key(QStringLiteral("cmPaid"), QStringLiteral("Paid"), body);
    cmNotPaid = Key(QStringLiteral("cmNotPaid"), QStringLiteral("Not Paid"), body);
    cmPutAside = Key(QStringLiteral("cmPutAside"), QStringLiteral("Next Customer"), body);
    auto* cmClose = Key(QStringLiteral("cmClose"), QStringLiteral("Close"), body);
    auto* keys = new QGridLayout;
    keys->addWidget(cmAsk, 0, 0);
    keys->addWidget(cmPaid, 0, 1);
    keys->addWidget(cmNotPaid, 0, 2);
    keys->addWidget(cmPutAside, 1, 0);
    keys->addWidget(cmClose, 1, 2);
    layout->addWidget(lbStaff);
    layout->addWidget(lbDoubts, 1);
    layout->addWidget(ebAuthCode);
    layout->addLayout(keys);
    // Next Customer is offered only when a sale is on screen.
    cmPutAside->setVisible(salesId > 0);

    connect(cmEndScan, &QPushButton::clicked, this, [this] {
        const QString code = ebScanBuffer->text();
        // The buffer is emptied before the code is handled, so a refused code does not stay in it.
        ebScanBuffer->clear();
        takeStaffCard(code);
    });
    connect(cmAsk, &QPushButton::clicked, this, [this] {
        fAskTerminal();
        // Asking may settle attempts, so the list is read again; with none left for the sale, the
        // dialog closes.
        refresh();
    });
    connect(cmPaid, &QPushButton::clicked, this, [this] { decide(true); });
    connect(cmNotPaid, &QPushButton::clicked, this, [this] { decide(false); });
    connect(cmPutAside, &QPushButton::clicked, this, [this] {
        // The log line records the sale and the name of whoever put it aside.
        WriteLog(QStringLiteral("Sale %1 put aside in doubt by %2").arg(fSalesId).arg(fDecider), 0);
        fPutAside = true;
        accept();
    });
    connect(cmClose, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
    CentreOnScreen(*this);
}

void TfmPaymentDoubts::refresh() {
    fDoubts = TPaymentJournal(fConx).unsettled(fSalesId);
    const QDateTime now = Clock::instance().now();
    // Keeps the selected row across the rebuild: -1 becomes 0, and row 3 becomes row 1 when only
    // two attempts remain.
    const int row = std::max(0, lbDoubts->currentRow());
    lbDoubts->clear();
    for (const TPaymentAttempt& attempt : fDoubts) lbDoubts->addItem(DoubtRowText(attempt, now));
    if (!fDoubts.isEmpty()) lbDoubts->setCurrentRow(std::min(row, int(fDoubts.size()) - 1));
    // Deciding needs both an accepted staff card and at least one attempt.
    const bool allowed = !fDecider.isEmpty() && !fDoubts.isEmpty();
    cmAsk->setEnabled(allowed);
    cmPaid->setEnabled(allowed);
    cmNotPaid->setEnabled(allowed);
    // Putting the sale aside needs only a decider, even when the list is empty.
    cmPutAside->setEnabled(!fDecider.isEmpty());
    // The sale on screen: nothing left in doubt ends the dialog.
    if (fSalesId > 0 && fDoubts.isEmpty()) accept();
}

void TfmPaymentDoubts::takeStaffCard(const QString& code) {
    if (code.isEmpty()) return;
    fb::Query q(fConx);
    const TDoubtDecider decider = DoubtDeciderOfCode(q, code);
    // A refused card leaves any earlier decider in place and only shows the refusal.
    if (!decider.allowed) {
        lbStaff->setText(decider.refusal + QStringLiteral(". ") + ScanCardText);
        return;
    }
    fDecider = decider.name;
    lbStaff->setText(QStringLiteral("Deciding: %1").arg(fDecider));
    refresh();
}

const TPaymentAttempt* TfmPaymentDoubts::selected() const {
    const int row = lbDoubts->currentRow();
    // currentRow is -1 when nothing is selected, so the bounds are checked before indexing
    // fDoubts.
    return row >= 0 && row < fDoubts.size() ? &fDoubts.at(row) : nullptr;
}

void TfmPaymentDoubts::decide(bool paid) {
    const TPaymentAttempt* attempt = selected();
    if (!attempt || fDecider.isEmpty()) return;
    const QString code = ebAuthCode->text().trimmed();
    // Paid requires the receipt's authorisation code; Not Paid goes ahead without one.
    if (paid && code.isEmpty()) {
        lbStaff->setText(QStringLiteral("Type the authorisation code from the card receipt."));
        ebAuthCode->setFocus();
        return;
    }
    try {
        if (paid)
            DecidePaid(fConx, *attempt, code, fDecider);
        else
            DecideNotPaid(fConx, *attempt, fDecider);
    } catch (const std::exception& e) {
        // A failed decision shows its error text, yet the steps below still run, so the list shows
        // the journal as it now stands.
        lbStaff->setText(QString::fromUtf8(e.what()));
    }
    // The code is cleared so it cannot be reused for the next attempt, and the keyboard goes back
    // to the scan buffer for the next card.
    ebAuthCode->clear();
    ebScanBuffer->setFocus();
    refresh();
}
