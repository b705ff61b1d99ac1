/*
 * Runs card payments through TakeCardPayment against the fixture's terminal simulator and checks
 * what the customer sees meanwhile. PaymentDialogTest gives the simulator the kiosk's wait, so the
 * dialog keeps handling events while prompts arrive. A 40 ms timer samples the active modal
 * TfmCCPayment and records each change of heading, message, indicator and progress. The pin-pad
 * test instead pairs a TPinPadSimulator, whose wait presses Decline, with a FakePaymentView that
 * logs into viewLog.
 */
#include "payment/fm_ccPayment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "kiosk/KioskInput.h"
#include "payment/PaymentFixture.h"
#include "payment/wg_PinPad.h"
#include "ui/ui_BusyScope.h"
#include "ui/wg_ActivityIndicator.h"

namespace {

class PaymentDialogTest : public PaymentFixture {
protected:
    // The kiosk's wait: the dialog follows the prompts while the simulator waits.
    PaymentDialogTest() { simulatorWait = TBusyScope::wait; }

    // Every distinct state the payment dialog goes through, as "heading|message|turning".
    void watchDialog() {
        // A 40 ms sample is fine enough to catch a prompt that lasts a second, such as "Insert
        // card" between 0 and 1000 ms below.
        watcher.setInterval(40);
        QObject::connect(&watcher, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<TfmCCPayment*>(QApplication::activeModalWidget());
            // Before the dialog opens and after it closes there is no modal TfmCCPayment, so those
            // ticks record nothing.
            if (!dialog) return;
            const QString state =
                QStringList{dialog->findChild<QLabel*>("pnHeader")->text(),
                            dialog->findChild<QLabel*>("lbMessage")->text(),
                            dialog->findChild<TActivityIndicator*>("ActivityIndicator1")->animate()
                                ? "turning"
                                : "still",
                            QString::number(dialog->progress())}
                    .join(u'|');
            // Only a change from the last entry is appended, so a state held over many ticks
            // counts once. value() on an empty list gives an empty string, and a state always
            // holds separators, so the first sample is always kept.
            if (states.value(states.size() - 1) != state) states << state;
        });
        watcher.start();
    }
    // The client factory wraps the fixture's simulator rather than owning it; the view factory
    // makes a new dialog for each payment.
    TPaymentTerminal dialogTerminal() {
        return {[this] { return std::make_unique<BorrowedClient>(simulator()); },
                [] { return std::make_unique<TfmCCPayment>(); },
                {}};
    }

    QTimer watcher;
    QStringList states;
};

// The waiting state: no heading, the default message, a turning indicator and progress 1.
QString Prompt() {
    return "|" + TfmCCPayment::DefaultMessage + "|turning|1";
}

TEST_F(PaymentDialogTest, FollowsTheTerminalsPromptsThenShowsTheResult) {
    config.cardEnquiryDelayMs = 2000;
    // With a 2000 ms enquiry the dialog shows the default, then "Insert card", then the default
    // again once the empty message arrives at 1000 ms.
    config.statusMessages = {{0, "Insert card"}, {1000, ""}};
    watchDialog();
    EXPECT_TRUE(TakeCardPayment(db.kiosk(), sale(9.99), dialogTerminal(), db.folder()));
    EXPECT_EQ(states, QStringList({Prompt(), "|Insert card|turning|1", Prompt(),
                                   "Payment Success|Thank you for your purchase|still|0"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // gone with the payment
}

TEST_F(PaymentDialogTest, AFailureShowsItsMessageWithoutAHeading) {
    // Response code 4 ends in the invalid-card failure, with the indicator stopped and progress at
    // 0.
    config.responseCode = 4;
    watchDialog();
    EXPECT_FALSE(TakeCardPayment(db.kiosk(), sale(1), dialogTerminal(), db.folder()));
    EXPECT_EQ(states.value(states.size() - 1), "|Card is Invalid|still|0");
}

TEST_F(PaymentDialogTest, ThePersonAtTheVirtualPinPadDecides) {
    config.interactive = true;
    QString display;
    bool offered = false;
    int presses = 0;
    // The person presses Decline at the first wait for a choice, which comes once the pad shows.
    const auto pressDecline = [&](int ms) {
        // Every wait the simulator makes passes through here. presses limits the click to the
        // first wait at which a pad window is visible; later waits only pump events.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<TPinPadWindow*>(window);
                found && found->isVisible() && presses == 0) {
                // Read before the click, while the pad still shows its prompt.
                display = found->lbDisplay->text();
                offered = found->cmDecline->isEnabled();
                found->cmDecline->click();
                ++presses;
            }
        TBusyScope::wait(ms);
    };
    TPinPadSimulator pad(
        config, [] { return std::make_unique<TPinPadWindow>(); }, pressDecline);
    const TPaymentTerminal terminal{[&] { return std::make_unique<BorrowedClient>(pad); },
                                    [&] { return std::make_unique<FakePaymentView>(viewLog); },
                                    {}};
    EXPECT_FALSE(TakeCardPayment(db.kiosk(), sale(4), terminal, db.folder()));
    EXPECT_EQ(display, "KelvoPOS Self Service\n\nPresent card");
    EXPECT_TRUE(offered);
    EXPECT_EQ(presses, 1);
    // The fake view's second entry is the decline it was shown.
    EXPECT_EQ(viewLog.value(1), "3000 Card Declined");
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TPinPadWindow*>(window)) << "the pad closes with the payment";
}

}  // namespace
