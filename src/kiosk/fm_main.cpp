#include "kiosk/fm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dm_main.h"
#include "app/uClock.h"
#include "app/uGlobals.h"
#include "app/uStopSignals.h"
#include "backoffice/fm_importUpdates.h"
#include "backoffice/fra_engineer.h"
#include "kiosk/fm_language.h"
#include "payment/fm_receipt.h"
#include "payment/fra_payment.h"
#include "payment/uCardPayment.h"
#include "payment/uCheckout.h"
#include "payment/uPaymentDoubts.h"
#include "payment/uPaymentJournal.h"
#include "payment/uReceipt.h"
#include "payment/uTestMode.h"
#include "sale/fm_getQuantity.h"
#include "sale/fra_manager.h"
#include "sale/fra_topup.h"
#include "sale/fra_transaction.h"
#include "sale/wg_TestModeBand.h"
#include "shop/uKioskActivity.h"
#include "ui/AdvDialogs.h"
#include "ui/fm_splash.h"
#include "ui/ui_AccessModes.h"
#include "ui/ui_BusyScope.h"
#include "ui/ui_Colours.h"
#include "ui/ui_CustomerLanguage.h"

namespace {

const QColor PageColour(0xf0, 0xf3, 0xf8);

QVBoxLayout* Column(QWidget* parent = nullptr) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

TFmMain::TFmMain(Tdm& dm, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      fDm(dm),
      fOnScreen(dm),
      fDayEnd(dm.conx, dm.DataFolder),
      fSearch(dm.conx),
      fCardPayments(dm.conx, dm.DataFolder, this, [this] { cmAssistanceClick(); }) {
    setObjectName(QStringLiteral("FmMain"));
    setWindowTitle(QStringLiteral("KelvoPOS Self Serv"));
    resize(DesignSize);
    buildScreen();
    bindHandlers();
    bindManagerPage();
    tmTime.setInterval(1000);
}

// ---- Building the window -----------------------------------------------------------------

// The screen is drawn at its design size on fDesign, centred in the window; a window larger
// than the design (a screen of other proportions, once scaled) shows the bar colour around it.
void TFmMain::buildScreen() {
    fDesign = new QWidget(this);
    fDesign->setObjectName(QStringLiteral("pnDesign"));
    fDesign->setFixedSize(DesignSize);
    fDesign->setAutoFillBackground(true);
    SetPaletteColour(*fDesign, QPalette::Window, PageColour);
    setAutoFillBackground(true);
    SetPaletteColour(*this, QPalette::Window, KioskBarColour);

    pcMain = new QStackedWidget(fDesign);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setAutoFillBackground(true);
    pcMain->addWidget(tsDefault = new TfraDefault(pcMain));
    pcMain->addWidget(tsFind = new TfraSearch(fSearch, fDm.ResFolder, pcMain));
    pcMain->addWidget(tsMOP = new TfraPayment(pcMain));
    pcMain->addWidget(tsManager = new TfraManager(pcMain));
    pcMain->addWidget(tsTopup = new TfraTopup(pcMain));
    pcMain->addWidget(tsEngineer = new TfraEngineer(pcMain));

    auto* pages = Column();
    pages->addWidget(pcMain, 1);
    pages->addWidget(pnBottom = new TfraBottomBar(fDesign));
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(pages, 1);
    body->addWidget(pnl_trans = new TfraTransaction(fOnScreen.lines(), fDesign));
    fOnScreen.showIn(*pnl_trans);
    auto* layout = Column(fDesign);
    layout->addWidget(lbTestMode = new TTestModeBand(this));
    layout->addWidget(pnTop = new TfraTopBar(fDesign));
    layout->addLayout(body, 1);

    fScan = new TScanRouter(this, fDesign, [this](const QString& code) {
        QString access;
        return fDm.BarcodeToUser(code, access);
    });
}

void TFmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize spare = size() - DesignSize;
    fDesign->move(std::max(0, spare.width() / 2), std::max(0, spare.height() / 2));
}

void TFmMain::bindHandlers() {
    const auto toDefault = [this] { ShowPage(tsDefault); };
    const auto toScan = [this] { fScan->focus(); };
    connect(fScan, &TScanRouter::engineerScanned, this, [this] { ShowPage(tsEngineer); });
    connect(fScan, &TScanRouter::managerScanned, this, [this] { ShowPage(tsManager); });
    connect(fScan, &TScanRouter::productScanned, this, &TFmMain::BarcodeScanned);
    connect(pnBottom, &TfraBottomBar::lookupClicked, this, &TFmMain::cmLookupClick);
    connect(pnBottom, &TfraBottomBar::topupsClicked, this, &TFmMain::cmTopupsClick);
    connect(pnBottom, &TfraBottomBar::assistanceClicked, this, &TFmMain::cmAssistanceClick);
    connect(pnBottom, &TfraBottomBar::speechClicked, this,
            [] { TAccessModes::instance().toggleSpeech(); });
    connect(pnBottom, &TfraBottomBar::largeTextClicked, this,
            [] { TAccessModes::instance().toggleLargeText(); });
    connect(pnBottom, &TfraBottomBar::languageClicked, this, [this] {
        if (const auto code = ChooseLanguage(this)) TCustomerLanguage::instance().set(*code);
    });
    connect(pnl_trans, &TfraTransaction::payClicked, this, &TFmMain::cmFinishAndPayClick);
    connect(tsMOP, &TfraPayment::methodChosen, this, &TFmMain::cmMOPChipAndPINClick);
    connect(tsMOP, &TfraPayment::cancelPayment, this, &TFmMain::cmCancelMOPClick);
    for (TClickPanel* panel :
         {static_cast<TClickPanel*>(pnTop), static_cast<TClickPanel*>(pnBottom),
          static_cast<TClickPanel*>(pnl_trans)})
        connect(panel, &TClickPanel::clicked, this, toScan);
    connect(&tmTime, &QTimer::timeout, this, &TFmMain::tmTimeTimer);
    connect(tsFind, &TfraSearch::productPicked, this, &TFmMain::SellPickedProduct);
    connect(tsFind, &TfraSearch::closeRequested, this, toDefault);
    connect(tsTopup, &TfraTopup::voucherChosen, this, &TFmMain::BarcodeScanned);
    connect(tsTopup, &TfraTopup::closeRequested, this, toDefault);
    connect(tsEngineer, &TfraEngineer::closeScreenClicked, this,
            &TFmMain::cmCloseEngineerScreenClick);
    connect(tsEngineer, &TfraEngineer::brandingColourClicked, tsEngineer,
            &TfraEngineer::pickBrandingColour);
}

void TFmMain::bindManagerPage() {
    const auto toDefault = [this] { ShowPage(tsDefault); };
    connect(tsManager, &TfraManager::voidLineClicked, this, &TFmMain::cmVoidLineClick);
    connect(tsManager, &TfraManager::voidTransactionClicked, this,
            &TFmMain::cmVoidTransactionClick);
    connect(tsManager, &TfraManager::recallLastClicked, this, &TFmMain::cmRecallLastTAClick);
    connect(tsManager, &TfraManager::reprintReceiptClicked, this,
            [this] { ReprintLastReceipt(fDm.conx, fDm.AppFolder, fDm.DataFolder); });
    connect(tsManager, &TfraManager::paymentDoubtsClicked, this,
            [this] { fCardPayments.showDoubts(); });
    connect(tsManager, &TfraManager::closeScreenClicked, this, toDefault);
    connect(tsManager, &TfraManager::shutDownClicked, this, [this] {
        if (ShowQuestion(QStringLiteral("Are you sure you want to shut down the system?")) == mrYes)
            close();
    });
}

// ---- Life of the window ------------------------------------------------------------------

void TFmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (fShown) return;
    fShown = true;
    FormShow();
}

void TFmMain::FormShow() {
    LoadSiteDetails();
    fScan->focus();
    ShowPage(tsDefault);
    tsFind->InitialiseKeyboard();
    TBusyScope::keepAlive();
    SettlePayments();
    resetToDefault();
    // After the first reset, which applies the update files waiting at start, so that their
    // promotions count from this start and not only from the next one.
    fOnScreen.loadPromotions();
    fOnScreen.forgetPrevious();
    tmTime.start();
    CloseSplash();
}

void TFmMain::closeEvent(QCloseEvent* event) {
    tmTime.stop();
    event->accept();
}

void TFmMain::resetToDefault() {
    // Between sales no cursor is open: a full commit here lets the engine clean up the row
    // versions that retaining commits keep alive for as long as the kiosk runs.
    fDm.conx.commit();
    // A paid sale is let go before the payment page is left, so it is not reopened.
    fOnScreen.clear();
    ShowPage(tsDefault);
    pnBottom->setTopupsVisible(fSetup.hasTopups);
    tsDefault->hideProduct();
    tsDefault->showDefaultText(&TfraDefault::DefaultText);
    fScan->reset();
    tsFind->ClearItemKeys();
    fOnScreen.refresh();
    if (ImportUpdates()) LoadSiteDetails();
    paintBars();
    fDayEnd.PurgeSales(false);
}

void TFmMain::paintBars() {
    const bool branded = BrandingColour != NoBrandingColour && BrandingColour != 0;
    const QColor colour = branded ? WinColour(BrandingColour) : KioskBarColour;
    pnTop->setBarColour(colour);
    pnBottom->setBarColour(colour);
    SetPaletteColour(*this, QPalette::Window, colour);
    pnl_trans->setBarColour(colour);
}

void TFmMain::ShowPage(QWidget* page) {
    // However the payment page is left unpaid (Cancel Payment, another page, a staff card),
    // the sale is payable again.
    if (pcMain->currentWidget() == tsMOP && page != tsMOP) fOnScreen.reopen();
    pcMain->setCurrentWidget(page);
    pcMainChange();
}

void TFmMain::pcMainChange() {
    fScan->focus();
    tsFind->ClearItemKeys();
    tsFind->clearFilter();
    QWidget* page = pcMain->currentWidget();
    if (page == tsDefault && !tsDefault->showsProduct())
        tsDefault->showDefaultText();
    else if (page == tsFind)
        tsFind->ShowFilterScreen(fstNoFilter);
    else if (page == tsEngineer)
        LoadEngineerPage();
}

// The clock always; settlement and maintenance wait while other work of the kiosk runs.
void TFmMain::tmTimeTimer() {
    pnTop->setTime(ClockText(Clock::instance().now()));
    if (fCardPayments.tick(fOnScreen.id())) SalePaid();
    DayEndCheck();
}

// ---- The sale ----------------------------------------------------------------------------

// A product added on the payment page reopens the sale: its discounts go, to be worked out
// afresh at the next pay. The caller brings the sale page back.
void TFmMain::AddItem(const TSaleItem& item) {
    if (pcMain->currentWidget() == tsMOP) cmCancelMOPClick();
    const TAddResult result = fOnScreen.add(item, *this);
    if (result.added) tsDefault->showProduct(result.panel, fDm.ResFolder);
}

TAgeCheck TFmMain::confirmAge(int age) {
    fb::Query q(fDm.conx);
    return ConfirmAge(age, q, fDm.EngineerCodes, this);
}

// The sale page comes back whatever adding the product did.
void TFmMain::BarcodeScanned(const QString& barcode) {
    const std::optional<TSaleItem> item = fOnScreen.sale().ScanBarcode(barcode);
    const auto back = qScopeGuard([this] { ShowPage(tsDefault); });
    if (item)
        AddItem(*item);
    else
        tsDefault->showNotFound();
}

void TFmMain::SellPickedProduct(int sid, const QString& caption) {
    const int quantity = GetQuantity(this);
    if (quantity <= 0) return;
    AddItem(ProductItem(sid, {}, quantity, caption));
    ShowPage(tsDefault);
}

void TFmMain::cmVoidLineClick() {
    if (fOnScreen.voidSelectedLine()) ShowPage(tsDefault);
}

// Answered No, the manager page stays for the staff's next step.
void TFmMain::cmVoidTransactionClick() {
    if (fOnScreen.voidTransaction()) NextCustomer();
}

void TFmMain::cmLookupClick() {
    ShowPage(tsFind);
    fSearch.products().OpenAll();
}

void TFmMain::cmTopupsClick() {
    tsTopup->showSheet(TfraTopup::tsTopupProvider);
    ShowPage(tsTopup);
}

void TFmMain::cmAssistanceClick() {
    CallForHelp(fDm.DataFolder, this);
    fScan->focus();
}

// ---- Checkout ----------------------------------------------------------------------------

void TFmMain::cmFinishAndPayClick() {
    fOnScreen.evaluatePromotions();
    ShowPage(tsMOP);
    fOnScreen.showAmountDue();
    TBusyScope::keepAlive();
}

// A sale put aside in doubt by staff leaves the screen to the next customer; a part payment
// shows what is still due.
void TFmMain::cmMOPChipAndPINClick() {
    using Outcome = TPaymentResult::Outcome;
    const TPaymentResult result = fCardPayments.pay(fOnScreen.id());
    if (result.paid())
        SalePaid();
    else if (result.outcome == Outcome::InDoubt && !StopRequested())
        NextCustomer();
    else if (result.outcome == Outcome::PartlyPaid)
        fOnScreen.showAmountDue();
}

// The sale is paid: a receipt that fails to print still leaves the kiosk ready for the next
// customer, never on the payment page of a paid sale.
void TFmMain::SalePaid() {
    const int sale = fOnScreen.id();
    try {
        const QString language = TCustomerLanguage::instance().code();
        const auto spokenReceipt = [&] {
            return SpokenReceipt(BuildReceipt(fDm.conx, sale, false, language));
        };
        if (ReceiptPrinterReady(fDm.conx) &&
            AskYesNoOrHear(ShownPaymentText(ReceiptQuestion), tr("&Hear Receipt"), spokenReceipt,
                           this))
            PrintReceipt(fDm.conx, sale, fDm.AppFolder, fDm.DataFolder, false, language);
    } catch (...) {
        NextCustomer();
        throw;
    }
    NextCustomer();
}

void TFmMain::NextCustomer() {
    TAccessModes::instance().endOfSale();
    TCustomerLanguage::instance().endOfSale();
    resetToDefault();
}

// ---- Site details, updates, day end, engineer page ---------------------------------------

void TFmMain::LoadSiteDetails() {
    tsEngineer->LoadPrinterNames();
    DefaultKeepPeriod(fDm.conx);  // as the setup row is opened
    fb::Query q(fDm.conx);
    fSetup = ::LoadSiteDetails(q);
    pnTop->setSiteName(fSetup.name + u' ');
    BrandingColour = fSetup.brandingColour;
    lbTestMode->setVisible(IsTestMode(fSetup.debug));
    TKioskActivity::instance().setTestMode(IsTestMode(fSetup.debug));
}

// The window takes no input meanwhile, which costs the scan buffer its focus.
bool TFmMain::ImportUpdates() {
    const auto refocus = qScopeGuard([this] { fScan->focus(); });
    return ::ImportUpdates(fDm.conx, ImportFolders::ofDataFolder(fDm.DataFolder), this);
}

// Maintenance waits for the screen at rest: no other work of the kiosk, no sale, no modal box
// (an age check may be asking before its sale exists), no unit of work (an import's) open
// on the connection. The window takes no input while it runs.
void TFmMain::DayEndCheck() {
    const bool atRest = !TBusyScope::active() && fOnScreen.id() <= 0 &&
                        !QApplication::activeModalWidget() && !fDm.conx.inTransaction();
    std::optional<TBusyScope> maintenance;
    fDayEnd.Tick(atRest, {[&] {
                              resetToDefault();
                              tsDefault->showDefaultText(&MaintenanceText);
                              maintenance.emplace(this);
                              TBusyScope::keepAlive();
                          },
                          [&] {
                              maintenance.reset();
                              LoadSiteDetails();  // a day end ends test mode
                              resetToDefault();
                              TBusyScope::keepAlive();
                          }});
}

void TFmMain::LoadEngineerPage() {
    LoadSiteDetails();
    tsEngineer->load(fDm);
    tsEngineer->showNotice(
        LongDoubtNotice(TPaymentJournal(fDm.conx).unsettled(), Clock::instance().now()));
}

void TFmMain::cmCloseEngineerScreenClick() {
    if (!tsEngineer->save(fDm)) return;
    LoadSiteDetails();  // the stored row decides the default page, top-ups included
    resetToDefault();
}
