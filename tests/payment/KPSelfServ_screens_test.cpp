// The kiosk on screens of many sizes: the 1024 x 768 design scaled whole to the screen (up or
// down), centred, the spare margin in the bar colour, and a sale paid by touches where the buttons
// are drawn.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>

#include "db/fbQuery.h"
#include "kiosk/MainScreenFixture.h"
#include "payment/fm_ccPayment.h"
#include "sale/fm_Info.h"
#include "support/CageSession.h"
#include "support/KioskProcess.h"
#include "support/VirtualDisplay.h"
#include "support/WaitFor.h"
#include "ui/ui_Window.h"

namespace {

constexpr int kStartTimeout = 120000;
// How long a screen takes at most to show what a touch or a scan changed; a slow build takes
// longer. The payment's result stays on screen 3 s before the receipt question.
constexpr int kShownMs = 20000;
const QColor kBarColour(0x24, 0x3b, 0x5e);
const QColor kDialogBorder(96, 108, 124);

// Where the sale's three touches land in the design: the window's own coordinates of the
// pay buttons, and the receipt question's Yes from the middle of its box (which stands in
// the middle of the screen).
struct DesignTouches {
    QPoint finishAndPay;
    QPoint chipAndPin;
    QPoint receiptYesFromCentre;
    // The middle of the question box's bottom edge, from the middle of the box.
    QPoint receiptBottomFromCentre;
};

class ScreenSizesTest : public MainScreenFixture {
protected:
    // The design's touch points, read from the kiosk's own screen going through a sale.
    DesignTouches designTouches() {
        QFile ini(dmMain->DataFolder + "PinPad.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[PinPad]\nTerminal=simulator\nInteractive=false\nResponseCode=1\n");
        ini.close();
        DesignTouches touches;
        const auto centreIn = [this](QWidget* w) {
            return w->mapTo(&screen(), w->rect().center());
        };
        scan(Crisps);
        auto* pay = widget<QPushButton>("cmFinishAndPay");
        touches.finishAndPay = centreIn(pay);
        Touch(pay);
        touches.chipAndPin = centreIn(widget("cmMOPChipAndPIN"));
        ModalScript script(10000);
        script.on<TfmInfoBox>([&](TfmInfoBox& box) {
            QWidget* yes = box.findChild<QPushButton*>("cmOk");
            touches.receiptBottomFromCentre = QPoint(0, box.height() - box.rect().center().y());
            touches.receiptYesFromCentre =
                yes->mapTo(&box, yes->rect().center()) - box.rect().center();
            box.findChild<QPushButton*>("cmNo")->click();
        });
        Touch(widget("cmMOPChipAndPIN"));
        EXPECT_TRUE(script.done());
        return touches;
    }
};

// A screen of the given size, and where a point of the design is drawn on it: at a screen of
// the design's size or larger by Qt's own scale factor, the design centred in whole logical
// pixels; below it through the scaled view, centred in screen pixels.
struct ScaledScreen {
    QSize size;
    double scale() const { return DesignScale(size, TFmMain::DesignSize); }
    bool scaledView() const { return scale() < 1; }
    QPointF designOrigin() const {
        const QSizeF design(TFmMain::DesignSize);
        if (scaledView()) {
            const QSizeF margin = (QSizeF(size) - design * scale()) / 2 / scale();
            return {margin.width(), margin.height()};
        }
        const QSizeF logical = QSizeF(size) / scale();
        return {std::floor((logical.width() - design.width()) / 2),
                std::floor((logical.height() - design.height()) / 2)};
    }
    QPoint onScreen(const QPoint& design) const {
        return ((designOrigin() + QPointF(design)) * scale()).toPoint();
    }
    // A dialog stands in the middle of the screen, or inside the scaled view in the middle of
    // the design.
    QPoint fromDialogCentre(const QPoint& offset) const {
        if (scaledView())
            return onScreen(
                QPoint(TFmMain::DesignSize.width() / 2, TFmMain::DesignSize.height() / 2) + offset);
        return QPoint(size.width() / 2, size.height() / 2) + (QPointF(offset) * scale()).toPoint();
    }
};

// Colours alike within limit (the sum of the differences of red, green and blue); a line
// thinner than a pixel once scaled is drawn blended with what is beside it.
bool near(const QColor& a, const QColor& b, int limit = 24) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           limit;
}

QImage grab(const VirtualDisplay& display, const QString& file) {
    QProcess grabber;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    grabber.setProcessEnvironment(environment);
    grabber.start(QStringLiteral(KIOSK_SCREENGRAB), {file});
    if (!grabber.waitForFinished(30000) || grabber.exitCode() != 0)
        ADD_FAILURE() << grabber.readAllStandardError().toStdString();
    return QImage(file);
}

// Grabs of the screen until one shows what shown looks for (or the time ran out): the last one.
QImage grabWhen(const VirtualDisplay& display, const QString& file,
                const std::function<bool(const QImage&)>& shown) {
    QImage shot;
    WaitFor(
        [&] {
            shot = grab(display, file);
            return shown(shot);
        },
        kShownMs, 100);
    return shot;
}

// Whether the square around a point of the screen shows something else in the later grab: a
// key that came or went, or changed its look.
bool changedAround(const QImage& before, const QImage& after, const QPoint& at) {
    constexpr int Reach = 6;
    int changed = 0;
    for (int dy = -Reach; dy <= Reach; ++dy)
        for (int dx = -Reach; dx <= Reach; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (before.valid(p) && after.valid(p) &&
                !near(before.pixelColor(p), after.pixelColor(p)))
                ++changed;
        }
    return changed > (2 * Reach + 1) * (2 * Reach + 1) / 10;
}

// Whether a file of the pattern appears in the folder or below it within the time.
bool waitForFile(const QString& folder, const QString& pattern, int timeoutMs) {
    return WaitFor(
        [&] {
            return QDirIterator(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories)
                .hasNext();
        },
        timeoutMs, 200);
}

int paymentsOf(const KioskFolder& folder) {
    auto conx = folder.connect(folder.kioskDatabase());
    fb::Query q(*conx);
    q.setSQL(QStringLiteral("select count(*) from TBL_SALES_PAYMENTS where \"VALUE\" = 1.5"));
    q.open();
    return q.field(0).toInt();
}

// The shop of the fixture, reduced to the crisps, in a kiosk folder paying by the simulated
// terminal.
void StockCrisps(const KioskFolder& folder) {
    {
        auto conx = folder.connect(folder.kioskDatabase());
        for (const char* sql :
             {"insert into TBL_PRODUCTS (SID, SKU, DESCRIPTION, DEPT_ID, SP, VAT_RATE) values "
              "(100, 555, 'Crisps Salt & Vinegar', 1, 1.5, 20)",
              "insert into TBL_BARCODES (SID, BARCODE) values (100, '5000000000017')"}) {
            fb::Query q(*conx);
            q.setSQL(QString::fromLatin1(sql));
            q.execSQL();
        }
        conx->commit();
    }
    QFile ini(folder.dataFolder() + QStringLiteral("PinPad.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PinPad]\nTerminal=simulator\nInteractive=false\nResponseCode=1\n");
}

TEST(DesignScaleTest, TheDesignFitsWholeIntoEveryScreen) {
    struct Case {
        QSize screen;
        double factor;
    };
    const Case cases[] = {{{1024, 768}, 1.0},        {{800, 600}, 0.78125},
                          {{1280, 720}, 0.9375},     {{1920, 1080}, 1.40625},
                          {{1080, 1920}, 1.0546875}, {{1366, 768}, 1.0},
                          {{1280, 1024}, 1.25},      {{0, 0}, 1.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(DesignScale(c.screen, {1024, 768}), c.factor);
}

// How the kiosk is brought up on a virtual display: as a program of the X server, or as the
// installed kiosk under the cage compositor.
using KioskStarter = std::function<void(KioskProcess&, KioskFolder&, VirtualDisplay&)>;

void StartOnX(KioskProcess& kiosk, KioskFolder&, VirtualDisplay& display) {
    kiosk.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    kiosk.environment().insert(QStringLiteral("DISPLAY"), display.name());
    kiosk.start();
}

// cage's output window is sized to the screen before the kiosk starts, as a real screen's size
// is known from the start; the kiosk's process id is kept for its stop.
void StartUnderCage(KioskProcess& kiosk, KioskFolder& folder, VirtualDisplay& display) {
    const QString runtime = cage::prepare(kiosk, folder, display);
    if (const QString reason = cage::whyNotRunning(kiosk); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const QString sized = runtime + QStringLiteral("/sized");
    kiosk.start({QStringLiteral("runuser"), QStringLiteral("-u"), cage::user(),
                 QStringLiteral("--"), QStringLiteral("cage"), QStringLiteral("--"),
                 QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                 QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.1; done; echo $$ > \"$2\"; "
                                "exec \"$3\""),
                 QStringLiteral("kiosk"), sized, runtime + QStringLiteral("/kiosk.pid"),
                 folder.program()});
    ASSERT_TRUE(display.fitShownWindow(20000)) << kiosk.output().toStdString();
    // The kiosk starts once the compositor's output (what it grabs) has the new size.
    kiosk.environment().insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    const QString output = runtime + QStringLiteral("/output.png");
    const bool resized = WaitFor(
        [&] {
            cage::runAs(kiosk, {QStringLiteral("grim"), output});
            return QImage(output).size() == display.size();
        },
        kShownMs, 100);
    kiosk.environment().remove(QStringLiteral("WAYLAND_DISPLAY"));
    ASSERT_TRUE(resized) << "the compositor kept its first size";
    QFile flag(sized);
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
}

// Stops the kiosk as its service does (SIGTERM to the kiosk, the compositor ending after it).
void Stop(KioskProcess& kiosk, KioskFolder& folder) {
    QFile pidFile(folder.path() + QStringLiteral("run/kiosk.pid"));
    if (pidFile.open(QIODevice::ReadOnly))
        ::kill(pidFile.readAll().trimmed().toInt(), SIGTERM);
    else
        kiosk.signal(SIGTERM);
}

// On a screen of the size, the whole design is shown, centred in a margin of the bar colour,
// and the touches where Finish & Pay, Chip & Pin and the receipt question's Yes are drawn pay
// a sale. A screenshot is kept in the build's screenshots/ folder under the name.
void PayASaleByTouches(const QSize& size, const DesignTouches& design, const KioskStarter& start,
                       const QString& name) {
    SCOPED_TRACE(name.toStdString());
    const ScaledScreen screen{size};
    VirtualDisplay display(size);
    KioskFolder folder;
    StockCrisps(folder);
    KioskProcess kiosk(folder);
    // No printer for it: the receipt Yes asks for is kept as a file, where it can be seen.
    kiosk.environment().insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent"));
    start(kiosk, folder, display);
    if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
    ASSERT_TRUE(kiosk.waitFor("READY=1", kStartTimeout)) << kiosk.output().toStdString();

    // The corners of the design: the top bar at both ends, the bottom bar at the left and
    // the transaction column's pay panel at the right; the margin around it, if any. They show
    // once the main screen is painted and the splash gone.
    const QPoint corners[] = {screen.onScreen({4, 4}), screen.onScreen({1019, 4}),
                              screen.onScreen({4, 763})};
    const auto barAt = [](const QImage& shot, const QPoint& at) {
        return shot.valid(at) && near(shot.pixelColor(at), kBarColour);
    };
    const QImage shot =
        grabWhen(display, QStringLiteral(KIOSK_SCREENSHOTS "/kiosk-%1.png").arg(name),
                 [&](const QImage& shown) {
                     return std::all_of(std::begin(corners), std::end(corners),
                                        [&](const QPoint& at) { return barAt(shown, at); });
                 });
    ASSERT_EQ(shot.size(), size);
    for (const QPoint& at : corners)
        EXPECT_TRUE(barAt(shot, at))
            << at.x() << "," << at.y() << " " << shot.pixelColor(at).name().toStdString();
    EXPECT_TRUE(near(shot.pixelColor(size.width() - 1, size.height() - 1), kBarColour));
    if (screen.onScreen({0, 0}).x() > 0) {
        EXPECT_TRUE(near(shot.pixelColor(0, size.height() / 2), kBarColour));
    }
    if (screen.onScreen({0, 0}).y() > 0) {
        EXPECT_TRUE(near(shot.pixelColor(size.width() / 2, 0), kBarColour));
    }

    // Each touch once the screen shows what it touches: Finish & Pay taking the scanned
    // product, Chip & Pin on the payment page, the receipt question's Yes after the result.
    const QString working = folder.path() + QStringLiteral("screen.png");
    const auto touchOnceChanged = [&](const QImage& before, const QPoint& at) {
        const QImage now = grabWhen(display, working, [&](const QImage& shown) {
            return changedAround(before, shown, at);
        });
        EXPECT_TRUE(changedAround(before, now, at)) << at.x() << "," << at.y();
        display.touch(at);
        return now;
    };
    display.touch(screen.onScreen({512, 400}));  // the sale page takes the keys
    display.scan(QStringLiteral("5000000000017"));
    const QImage sale = touchOnceChanged(shot, screen.onScreen(design.finishAndPay));
    touchOnceChanged(sale, screen.onScreen(design.chipAndPin));
    // The payment recorded (its card receipt written) and its result shown, then the question.
    EXPECT_TRUE(waitForFile(folder.dataFolder() + QStringLiteral("Receipts"),
                            QStringLiteral("*.rcp"), 30000));
    const QImage question = touchOnceChanged(grab(display, working),
                                             screen.fromDialogCentre(design.receiptYesFromCentre));
    // The box keeps its border at the bottom too, however far it is scaled: across its bottom
    // edge a pixel of the border's dark colour is drawn.
    const QPoint bottom = screen.fromDialogCentre(design.receiptBottomFromCentre);
    bool bordered = false;
    for (int dy = -4; dy <= 3; ++dy)
        bordered |= question.valid(bottom + QPoint(0, dy)) &&
                    near(question.pixelColor(bottom + QPoint(0, dy)), kDialogBorder, 90);
    EXPECT_TRUE(bordered) << "no border at the bottom of the receipt question, see "
                          << working.toStdString();
    // Yes asked for the receipt, kept as a file with no printer.
    EXPECT_TRUE(waitForFile(folder.dataFolder() + QStringLiteral("Printed"),
                            QStringLiteral("Receipt-*.pdf"), 20000));
    grab(display, QStringLiteral(KIOSK_SCREENSHOTS "/kiosk-%1-paid.png").arg(name));
    Stop(kiosk, folder);
    ASSERT_TRUE(kiosk.waitForExit(10000));
    EXPECT_EQ(paymentsOf(folder), 1) << kiosk.output().toStdString();
}

// Every screen size, the kiosk on the X server.
TEST_F(ScreenSizesTest, TheWholeScreenIsShownAndTouchesWhereButtonsAreDrawnPayASale) {
    if (const QString reason = VirtualDisplay::whyNone(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const DesignTouches design = designTouches();
    QDir().mkpath(QStringLiteral(KIOSK_SCREENSHOTS));
    for (const QSize size : {QSize(1024, 768), QSize(800, 600), QSize(1280, 720), QSize(1920, 1080),
                             QSize(1080, 1920)})
        PayASaleByTouches(size, design, StartOnX,
                          QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
}

// Screens smaller than the design under the compositor of the installed kiosk, Qt on Wayland.
TEST_F(ScreenSizesTest, UnderTheKioskCompositorSmallerScreensShowTheWholeDesign) {
    if (const QString reason = VirtualDisplay::whyNone(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    if (const QString reason = cage::whyNot(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const DesignTouches design = designTouches();
    QDir().mkpath(QStringLiteral(KIOSK_SCREENSHOTS));
    for (const QSize size : {QSize(800, 600), QSize(1280, 720)})
        PayASaleByTouches(size, design, StartUnderCage,
                          QStringLiteral("cage-%1x%2").arg(size.width()).arg(size.height()));
}

}  // namespace
