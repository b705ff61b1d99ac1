/*
 * Tests the kiosk application's guard around event delivery, its style sheet loading and its font
 * faces. The error tests install a presenter that records each message instead of showing it, and
 * TearDown puts back an empty presenter. deliverGuarded returns false once an exception has been
 * caught and shown. The style tests save the sheet, palette and style name before each test and
 * restore them afterwards, since qApp is shared by every test in the run.
 */
#include "ui/ui_KioskApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <stdexcept>

#include "support/LogReader.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_Style.h"

namespace {

class ErrorPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The presenter is static and outlives the fixture, so TearDown clears it and a later test
        // never appends to a destroyed list.
        TKioskApplication::setErrorPresenter([this](const QString& m) { shown.push_back(m); });
    }
    void TearDown() override { TKioskApplication::setErrorPresenter({}); }
    QStringList shown;
};

TEST_F(ErrorPresenterTest, ExceptionFromASlotIsShownAndTheProgramGoesOn) {
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw std::runtime_error("Connection lost"); });
    // Starts true, so the EXPECT_FALSE below shows that deliverGuarded itself returned false.
    bool delivered = true;
    EXPECT_NO_THROW(delivered = TKioskApplication::deliverGuarded([&] {
                        button.click();
                        return true;
                    }));
    EXPECT_FALSE(delivered);
    EXPECT_EQ(shown, QStringList{"Connection lost"});

    // A second, clean delivery returns true and shows nothing more, so no error state carries over
    // between calls.
    EXPECT_TRUE(TKioskApplication::deliverGuarded([] { return true; }));
    EXPECT_EQ(shown.size(), 1);
}

// The box may be closed by whoever comes next to an unattended kiosk: the error is in the log
// before the box is shown.
TEST_F(ErrorPresenterTest, TheCatchAllsMessageIsLoggedBeforeItIsShown) {
    const LogReader log;
    QStringList loggedWhenShown;
    // The presenter reads the log at the moment of showing, so exactly one new line there means
    // the message was logged first.
    TKioskApplication::setErrorPresenter([&](const QString&) { loggedWhenShown = log.newLines(); });
    TKioskApplication::deliverGuarded([]() -> bool { throw std::runtime_error("Disk full"); });
    ASSERT_EQ(loggedWhenShown.size(), 1);
    EXPECT_TRUE(loggedWhenShown[0].endsWith(" Error shown: Disk full"))
        << loggedWhenShown[0].toStdString();
}

TEST_F(ErrorPresenterTest, ReportsEveryKindOfException) {
    TKioskApplication::reportException(std::make_exception_ptr(std::invalid_argument("Bad price")));
    // A thrown int has no message and shows as "Unknown error"; the null pointer below shows
    // nothing, hence two messages for three calls.
    TKioskApplication::reportException(std::make_exception_ptr(42));
    TKioskApplication::reportException(nullptr);
    EXPECT_EQ(shown, QStringList({"Bad price", "Unknown error"}));
}

TEST_F(ErrorPresenterTest, AFailingPresenterDoesNotEscape) {
    TKioskApplication::setErrorPresenter([](const QString&) { throw std::runtime_error("no"); });
    EXPECT_NO_THROW(
        TKioskApplication::reportException(std::make_exception_ptr(std::runtime_error("first"))));
}

// Leaves the application's look as the test found it.
class StyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheet_ = qApp->styleSheet();
        palette_ = QApplication::palette();
        // Only the style's name is kept, and TearDown builds a fresh style of that name through
        // the factory.
        style_ = QApplication::style()->name();
    }
    void TearDown() override {
        qApp->setStyleSheet(sheet_);
        QApplication::setPalette(palette_);
        QApplication::setStyle(QStyleFactory::create(style_));
    }

private:
    QString sheet_;
    QPalette palette_;
    QString style_;
};

TEST_F(StyleTest, KioskStyleLoadsFromTheResources) {
    ASSERT_TRUE(ApplyKioskStyle(*qApp));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QPushButton")));
}

TEST_F(StyleTest, MissingStyleLeavesTheLookAlone) {
    const QString before = qApp->styleSheet();
    EXPECT_FALSE(ApplyStyleSheetFile(*qApp, QStringLiteral(":/styles/no_such_style.qss")));
    EXPECT_EQ(qApp->styleSheet(), before);
}

TEST(KioskFontTest, FacesResolveToInstalledFamilies) {
    struct Case {
        KioskFace face;
        const char* family;
    };
    // QFontInfo reports the family actually matched, so a face resolving to some other installed
    // family fails here.
    const Case cases[] = {
        {KioskFace::Arial, "Liberation Sans"},
        {KioskFace::ArialBlack, "DejaVu Sans"},
        {KioskFace::Tahoma, "DejaVu Sans"},
        {KioskFace::SegoeUI, "DejaVu Sans"},
        {KioskFace::LucidaSansTypewriter, "DejaVu Sans Mono"},
        {KioskFace::Bahnschrift, "Liberation Sans Narrow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const QFont font = KioskFont(c.face, 27);
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(info.pixelSize(), 27);
    }
    // ArialBlack must match at least bold weight, even though its family is plain DejaVu Sans.
    EXPECT_GE(QFontInfo(KioskFont(KioskFace::ArialBlack, 43)).weight(), QFont::Bold);
}

}  // namespace
