// The terminal's virtual PIN pad as a person uses it: the button pressed decides the payment
// that waits for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "payment/uTerminalClient.h"
#include "terminal/uTerminalService.h"
#include "terminal/ui_TerminalPad.h"

namespace {

// One row per pad button: a member pointer to that button on the pad's window, and the Result,
// Connected and ResponseCode that both the payment's answer and the journal must carry once that
// button is pressed.
struct PadCase {
    const char* name;
    QPushButton* TPinPadWindow::*button;
    QString result;
    bool connected;
    int responseCode;
};

// Lets googletest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalPadChoice : public testing::TestWithParam<PadCase> {};

TEST_P(TerminalPadChoice, DecidesThePaymentWaitingForIt) {
    const PadCase& c = GetParam();
    QTemporaryDir dir;
    TTerminalPad pad;
    // Before any payment the pad shows Ready and Approve is disabled, so the timer below cannot
    // press a button until a payment is waiting.
    EXPECT_EQ(pad.window().lbDisplay->text(), "Ready");
    EXPECT_FALSE(pad.window().cmApprove->isEnabled());
    TTerminalJournal journal(dir.filePath("journal.jsonl"), [](const QString&) {});
    TTerminalConfig config;
    config.pad.interactive = true;
    const QByteArray secret(32, 's');
    // The service and the client's address hold the same 32-byte secret, and the config lambda
    // hands back a copy with the pad set to interactive.
    TTerminalService service([config] { return config; }, TTerminalLink(secret), journal,
                             pad.factory(), [](const QString&) {});
    // Port 0 lets the system choose a free port, which the client then reads back through
    // service.port().
    service.listen(QHostAddress::LocalHost, 0);
    // The kiosk's client, keeping the service and the person alive while it waits.
    TTerminalAddress address{"127.0.0.1", service.port()};
    address.secret = secret;
    // The client pumps events while exchange blocks, so the service, the pad and the timer all run
    // on this one thread during the wait.
    const TTerminalClient client(address, [] { QCoreApplication::processEvents(); });

    QString shown;
    QTimer person;  // presses the button once the pad offers it
    // Each 20 ms tick does nothing until the chosen button is enabled, then records the display
    // and stops the timer before clicking, so the button is pressed only once.
    QObject::connect(&person, &QTimer::timeout, [&] {
        QPushButton* button = pad.window().*c.button;
        if (!button->isEnabled()) return;
        shown = pad.window().lbDisplay->text();
        person.stop();
        button->click();
    });
    person.start(20);
    // The 10000 ms limit bounds the wait if no button ever becomes enabled.
    const QJsonObject answer = client.exchange(
        {{"MessageType", "Payment"}, {"SaleTransactionID", "1-1"}, {"Amount", 350}}, 10000);

    EXPECT_TRUE(shown.contains("Present card")) << shown.toStdString();
    EXPECT_EQ(answer.value("Result").toString(), c.result);
    EXPECT_EQ(answer.value("Connected").toBool(), c.connected);
    EXPECT_EQ(answer.value("ResponseCode").toInt(), c.responseCode);
    // The journal keeps the same result under the sale's transaction ID "1-1".
    EXPECT_EQ(journal.payment("1-1")->value("Result").toString(), c.result);
    // Once the answer is sent, Approve is disabled again.
    EXPECT_FALSE(pad.window().cmApprove->isEnabled());
}

// The name lambda makes each case's test name end in its name, such as approve or no_terminal.
INSTANTIATE_TEST_SUITE_P(
    Buttons, TerminalPadChoice,
    testing::Values(PadCase{"approve", &TPinPadWindow::cmApprove, "Approved", true, 1},
                    PadCase{"decline", &TPinPadWindow::cmDecline, "Declined", true, 2},
                    PadCase{"remove_card", &TPinPadWindow::cmRemoveCard, "Aborted", true, 3},
                    PadCase{"no_terminal", &TPinPadWindow::cmNoTerminal, "Declined", false, 0}),
    [](const testing::TestParamInfo<PadCase>& info) { return std::string(info.param.name); });

}  // namespace
