#pragma once

#include <QSize>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/uMemTable.h"
#include "app/uSiteDetails.h"
#include "backoffice/uDayEnd.h"
#include "kiosk/fra_bars.h"
#include "kiosk/ui_SaleOnScreen.h"
#include "kiosk/ui_ScanRouter.h"
#include "payment/ui_CardPayments.h"
#include "promo/uPromotions.h"
#include "sale/fm_Info.h"
#include "sale/fra_default.h"
#include "sale/fra_search.h"
#include "sale/uSale.h"
#include "sale/uSearch.h"
#include "ui/ui_Window.h"

class QStackedWidget;
class Tdm;
class TTestModeBand;
class TfraTopup;
class TfraEngineer;
class TfraManager;
class TfraPayment;
class TfraTransaction;

// The kiosk's one window: a top bar with the site name and clock, the transaction column on
// the right, the pages (sale, search, payment, manager, top-ups, engineer) with a bottom bar
// on the left, and the scan point (TScanRouter), whose codes end in BarcodeScanned.
//
// The window composes its frames and forwards their signals to the sale core (TSale), the
// checkout and the card payments; it runs no SQL itself and says nothing itself: the pages
// and the sale announce themselves. Pages change in two steps, setting the page and then
// pcMainChange, both done by ShowPage, once for each change.
class TFmMain : public QWidget, private TSaleView {
    Q_OBJECT
public:
    static constexpr QSize DesignSize = KioskDesignSize;

    explicit TFmMain(Tdm& dm, QWidget* parent = nullptr);

    // Returns the screen to its default state: sale page, no sale, updates imported.
    void resetToDefault();
    // Looks a product code up and sells one, or shows "Barcode Not Found".
    void BarcodeScanned(const QString& barcode);
    // Makes page the active page and runs the page entry.
    void ShowPage(QWidget* page);
    int salesID() const { return fOnScreen.id(); }

    // Handlers of the window's controls.
    void cmRecallLastTAClick() { fOnScreen.recallLast(); }
    void cmLookupClick();
    void cmTopupsClick();
    void cmFinishAndPayClick();
    void cmMOPChipAndPINClick();
    // A customer's call for help: the shop's command, a tone, and "Help is on its way".
    void cmAssistanceClick();
    // The clock, settlement of payments in doubt and the day end's maintenance.
    void tmTimeTimer();
    // Reads the setup row: the site's name, branding, test mode.
    void LoadSiteDetails();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    void bindHandlers();
    void bindManagerPage();
    void FormShow();
    void pcMainChange();
    // Every way of selling a product ends here: restrictions, the sale, the line, the panel.
    void AddItem(const TSaleItem& item);
    // Asks the quantity of a product picked on the search page and sells it.
    void SellPickedProduct(int sid, const QString& caption);
    void cmVoidLineClick();
    void cmVoidTransactionClick();
    void cmCancelMOPClick() { ShowPage(tsDefault); }
    void cmCloseEngineerScreenClick();
    // Asks the terminal about card payments left unsettled (at start); a sale on screen that
    // turns out paid goes on to its receipt.
    void SettlePayments() {
        if (fCardPayments.settleAtStart(fOnScreen.id())) SalePaid();
    }
    void SalePaid();
    // The sale is over: the next customer finds the kiosk in its standard modes and the screen
    // at its default.
    void NextCustomer();
    void paintBars();
    // Applies waiting update files; true when any was applied.
    bool ImportUpdates();
    void DayEndCheck();
    void LoadEngineerPage();

    // TSaleView: what adding a product shows or asks on the way.
    void hideScannedProduct() override { tsDefault->hideProduct(); }
    void showControlledProduct(int limit) override { ShowControlledProduct(limit, this); }
    void showTimeRestricted() override { ShowTimeRestricted(this); }
    void showStopped(const QString& text) override { ShowStoppedItem(text, this); }
    TAgeCheck confirmAge(int age) override;

    Tdm& fDm;
    TSaleOnScreen fOnScreen;
    TSiteDetails fSetup;
    TDayEnd fDayEnd;
    TSearch fSearch;
    TCardPayments fCardPayments;
    bool fShown = false;
    QTimer tmTime;

    QWidget* fDesign = nullptr;
    TfraTopBar* pnTop = nullptr;
    TTestModeBand* lbTestMode = nullptr;
    TfraTransaction* pnl_trans = nullptr;
    QStackedWidget* pcMain = nullptr;
    TfraDefault* tsDefault = nullptr;
    TfraSearch* tsFind = nullptr;
    TfraPayment* tsMOP = nullptr;
    TfraManager* tsManager = nullptr;
    TfraTopup* tsTopup = nullptr;
    TfraEngineer* tsEngineer = nullptr;
    TfraBottomBar* pnBottom = nullptr;
    TScanRouter* fScan = nullptr;
};
