// The language key as the customer sees it: a 50-line sale on the real main window at catalogue
// scale, the language set, and the time until the window has repainted in it (the event loop
// idle, then the window grabbed). Each switch goes to the next language in turn, English
// included.
#include <QLabel>
#include <QPixmap>
#include <chrono>
#include <stdexcept>

#include "BenchReport.h"
#include "BenchSale.h"
#include "BenchScreen.h"
#include "app/uLanguages.h"
#include "kiosk/fm_main.h"
#include "ui/ui_CustomerLanguage.h"

namespace {

constexpr int kSaleLines = 50;
constexpr int kSwitches = 120;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

bench::Samples Switches(TFmMain& screen) {
    const auto& languages = KioskLanguages();
    bench::Samples times;
    for (int n = -static_cast<int>(languages.size()); n < kSwitches; ++n) {  // caches fill first
        const QString& code = languages[(n + languages.size()) % languages.size()].code;
        const Clock::time_point start = Clock::now();
        TCustomerLanguage::instance().set(code);
        bench::WaitUntilIdle();
        const QPixmap pixels = screen.grab();
        const Clock::time_point shown = Clock::now();
        if (pixels.isNull()) throw std::runtime_error("The window could not be grabbed");
        if (TCustomerLanguage::instance().code() != code)
            throw std::runtime_error("The kiosk did not take the language " + code.toStdString());
        if (n >= 0) times.add(Seconds(start, shown));
    }
    return times;
}

void Run() {
    const bench::ScaleShop shop(bench::kCatalogueProducts, bench::kCataloguePromotions);
    const QStringList codes = bench::UnrestrictedCodes(shop.folder(), kSaleLines);
    bench::Progress("language_switch", "starting the kiosk on the full-scale shop");
    bench::ShownKiosk kiosk(shop.folder());
    bench::Progress("language_switch", "scanning a 50-line sale at the window");
    for (const QString& code : codes) {
        kiosk.type(code);
        bench::WaitUntilIdle();
    }
    if (kiosk.screen().findChild<QLabel*>(QStringLiteral("lbItemCount"))->text() !=
        QString::number(kSaleLines))
        throw std::runtime_error("The screen does not show the 50-line sale");
    bench::Progress("language_switch", "timing " + std::to_string(kSwitches) + " switches");
    bench::Report(bench::MakeRow("language_switch", Switches(kiosk.screen())));
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunScreenBenchmark(argc, argv, "bench_language", Run);
}
