/*
 * Builds the kiosk's modal message box and the routines that show it for each case: a controlled
 * or time-restricted product, a stopped item, a call for assistance, a yes/no question and the age
 * check. Each routine sets the restriction, caption, message and buttons, then runs exec() and
 * reads the result. The age box shows no buttons. It ends only through a staff scan handled in
 * cmEndScanClick, which records the answering user and ends the box with OK or Cancel. ConfirmAge
 * reads that pair back. The window manager's close is ignored, so every box ends through done().
 */
#include "sale/fm_Info.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/uAssistance.h"
#include "app/uSpeech.h"
#include "shop/uKioskActivity.h"
#include "ui/AdvDialogs.h"
#include "ui/ui_AccessModes.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_ScreenSpeech.h"
#include "ui/ui_Tone.h"

namespace {

constexpr int Margin = 32;
constexpr QSize ButtonSize{129, 61};
constexpr int FooterGap = 16;

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(KioskFont(KioskFace::Tahoma, 16, true));
    MakeKeypadKey(button);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// ---- TfmInfoBox --------------------------------------------------------------------------

TfmInfoBox::TfmInfoBox(QWidget* parent) : TfmBaseDialog(parent) {
    setObjectName(QStringLiteral("fmInfoBox"));
    QWidget* client = clientArea();
    const int width = ClientSize.width();
    // The footer row sits FooterGap above the bottom of the client area. For a client 400 high,
    // footerTop = 400 - 16 - 61 = 323.
    const int footerTop = ClientSize.height() - FooterGap - ButtonSize.height();

    lbMessage = new QLabel(tr("Please wait for Assistance"), client);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setTextFormat(Qt::PlainText);
    lbMessage->setAlignment(Qt::AlignCenter);
    lbMessage->setWordWrap(true);
    lbMessage->setFont(KioskFont(KioskFace::Tahoma, 21));
    lbMessage->setGeometry(Margin, HeaderHeight + 24, width - 2 * Margin, 200);

    ActivityIndicator1 = new TActivityIndicator(client);
    ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));
    // The 72-pixel indicator is centred across the width and rests just above the button row.
    ActivityIndicator1->setGeometry((width - 72) / 2, footerTop - 72, 72, 72);

    cmOk = MakeButton(QStringLiteral("cmOk"), tr("OK"), client);
    cmNo = MakeButton(QStringLiteral("cmNo"), tr("No"), client);
    cmOk->setGeometry(QRect(QPoint(FooterGap, footerTop), ButtonSize));
    cmNo->setGeometry(QRect(QPoint(width - FooterGap - ButtonSize.width(), footerTop), ButtonSize));
    // No is the Escape key by default; setButtons moves Escape to OK when only OK is shown.
    MarkEscapeKey(cmNo);
    connect(cmOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cmNo, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Every finished scan goes to cmEndScanClick, but only the age box acts on it.
    connect(cmEndScan, &QPushButton::clicked, this, &TfmInfoBox::cmEndScanClick);
}

void TfmInfoBox::setRestriction(TRestrictionType type, int value) {
    fRestType = type;
    fRestValue = value;
    // Only the age box animates its indicator, as it waits for staff to come.
    ActivityIndicator1->setAnimate(type == rsAge);
}

void TfmInfoBox::setMessage(const QString& message) {
    QString text = message;
    // The messages below are written with \r\n; they are turned into \n so each break shows as one
    // line break in the label.
    lbMessage->setText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// A box's buttons are set once, as it is built. Escape presses No; in a box with OK alone (help
// called, a stopped item) it presses OK, as every other box closes on Escape. A box with neither
// (the age check) has no key Escape could press: only staff end it.
void TfmInfoBox::setButtons(bool ok, bool no) {
    cmOk->setVisible(ok);
    cmNo->setVisible(no);
    if (ok && !no) MarkEscapeKey(cmOk);
    // With No hidden, OK is centred instead of left. For a client 600 wide, (600 - 129) / 2 = 235.
    // OK keeps the y it was given in the constructor.
    const int left = no ? FooterGap : (ClientSize.width() - ButtonSize.width()) / 2;
    cmOk->move(left, cmOk->y());
}

void TfmInfoBox::setOkCaption(const QString& caption) {
    cmOk->setText(caption);
}

// Only the age box listens to a scan: a member of staff confirms the customer's age there.
// What is said to the member of staff stays in English, as on the staff pages.
void TfmInfoBox::cmEndScanClick() {
    const QString code = ebScanBuffer->text();
    // The buffer is cleared before the restriction check, so each scan starts empty, in any box.
    ebScanBuffer->clear();
    if (fRestType != rsAge) return;
    // With no staff check set, a default TStaffAuthority goes through the switch.
    const TStaffAuthority staff = fStaffCheck ? fStaffCheck(code) : TStaffAuthority{};
    switch (staff.authority) {
        case oaInvalid:
            ShowInformation(QStringLiteral("Invalid Operator"));
            break;
        case oaInsufficient:
            ShowInformation(QStringLiteral("Insufficient Operator Access"));
            break;
        case oaUnderAge:
            ShowInformation(QStringLiteral("Staff under %1 cannot confirm a customer's age")
                                .arg(kMinimumStaffAge));
            break;
        case oaAuthorised:
            // The user is stored before the question, so ConfirmAge can tell a refusal by staff
            // from a box closed unanswered.
            fAnsweringUser = staff.user;
            if (ShowQuestion(QStringLiteral("Is the customer over %1 ?").arg(fRestValue)) == mrYes)
                done(mrOk);
            else
                done(mrCancel);
            // The box is already ending, so focus is not returned to the scan buffer.
            return;
    }
    // After a refused card, focus goes back to the scan buffer so the next card can be scanned.
    ebScanBuffer->setFocus();
}

// The window manager's close is refused: the box ends through its buttons or a staff scan.
void TfmInfoBox::closeEvent(QCloseEvent* event) {
    event->ignore();
}

// ---- Unit routines -----------------------------------------------------------------------

void ShowControlledProduct(int limit, QWidget* parent) {
    TfmInfoBox box(parent);
    box.setRestriction(rsControlled, limit);
    box.setCaption(TfmInfoBox::tr("Controlled Product"));
    MarkSpeechError(box);
    // %1 is the per-sale limit. With a limit of 2 the customer reads "Only 2 product(s) allowed
    // per sale".
    box.setMessage(TfmInfoBox::tr("Only %1 product(s) allowed per sale\r\n\r\n"
                                  "Please put the product aside and continue with your scanning")
                       .arg(limit));
    box.setButtons(true, true);
    box.exec();
}

void ShowTimeRestricted(QWidget* parent) {
    TfmInfoBox box(parent);
    box.setRestriction(rsTime, 0);
    box.setCaption(TfmInfoBox::tr("Time Restricted Product"));
    MarkSpeechError(box);
    box.setMessage(
        TfmInfoBox::tr("This product cannot be sold at this time\r\n\r\n"
                       "Please put the product aside and continue with your scanning"));
    box.setButtons(true, true);
    box.exec();
}

void ShowStoppedItem(const QString& text, QWidget* parent) {
    TfmInfoBox box(parent);
    box.setCaption(TfmInfoBox::tr("Item Stopped"));
    MarkSpeechError(box);
    box.setMessage(text);
    box.setButtons(true, false);
    box.exec();
}

TAgeCheck ConfirmAge(int age, const TfmInfoBox::StaffCheck& staffCheck, QWidget* parent) {
    TfmInfoBox box(parent);
    box.setRestriction(rsAge, age);
    box.setStaffCheck(staffCheck);
    box.setCaption(TfmInfoBox::tr("Over %1's only").arg(age));
    box.setMessage(TfmInfoBox::tr("Please wait, help is coming"));
    box.setButtons(false, false);
    const int result = box.exec();
    // Only a staff answer ends the box with OK or Cancel; anything else closed it unanswered.
    if (result == mrOk) return {TAgeOutcome::Confirmed, box.answeringUser()};
    // Cancel with no answering user recorded counts as abandoned, not refused.
    if (result == mrCancel && box.answeringUser() != 0)
        return {TAgeOutcome::Refused, box.answeringUser()};
    return {TAgeOutcome::Abandoned, 0};
}

TAgeCheck ConfirmAge(int age, fb::Query& q, const TEngineerCodes& codes, QWidget* parent) {
    // The lambda holds q and codes by reference. exec() runs to the end inside this call, so both
    // outlive every scan.
    return ConfirmAge(
        age, [&q, &codes](const QString& code) { return CheckAgeAuthority(q, codes, code); },
        parent);
}

QString AssistanceCalledText() {
    return TfmInfoBox::tr("Help is on its way");
}

void ShowAssistanceCalled(QWidget* parent) {
    TfmInfoBox box(parent);
    box.setCaption(TfmInfoBox::tr("Assistance"));
    box.setMessage(AssistanceCalledText());
    box.setButtons(true, false);
    box.exec();
}

void CallForHelp(const QString& dataFolder, QWidget* parent) {
    const TAssistanceConfig config = LoadAssistanceConfig(dataFolder);
    CallAssistance(config);
    TKioskActivity::instance().assistanceCalled();
    // The alert goes out and the activity is recorded before the box blocks. The tone sounds only
    // when the assistance settings ask for it.
    if (config.tone) SoundCallTone();
    ShowAssistanceCalled(parent);
}

bool AskYesNo(const QString& question, QWidget* parent) {
    TfmInfoBox box(parent);
    box.setMessage(question);
    box.setButtons(true, true);
    box.setOkCaption(TfmInfoBox::tr("Yes"));
    return box.exec() == mrOk;
}

bool AskYesNoOrHear(const QString& question, const QString& hearCaption,
                    const std::function<QString()>& spokenDetail, QWidget* parent) {
    // Without speech mode the question is a plain Yes/No box, with no option to hear more.
    if (!TAccessModes::instance().speech()) return AskYesNo(question, parent);
    const QStringList captions{YesCaption(), NoCaption(), hearCaption};
    for (;;) {
        // Choice 0 is Yes, 1 is No and 2 is hear. Hearing speaks the detail and asks again, and
        // spokenDetail() is called anew each time.
        const int answer = ShowChoice(question, captions);
        // Any answer other than 2 ends the loop, and only 0 counts as yes.
        if (answer != 2) return answer == 0;
        TSpeaker::instance().say(spokenDetail());
    }
}
