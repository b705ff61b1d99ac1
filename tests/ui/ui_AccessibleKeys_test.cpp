#include "ui/ui_AccessibleKeys.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "ui/fm_baseDialog.h"
#include "ui/fra_tile.h"
#include "ui/ui_KeypadNavigation.h"

namespace {

// A key made of a panel and its caption labels is one button to a screen reader, named by the
// captions it shows, which presses like a touch; a panel that is no key stays a plain panel.
TEST(AccessibleKeysTest, AClickPanelKeyIsAButtonNamedByItsCaption) {
    QWidget window;
    auto* key = new TClickPanel(&window);
    MakeKeypadKey(key);
    new QLabel("Hot", key);
    new QLabel("Drinks", key);
    (new QLabel("hidden words", key))->hide();
    auto* background = new TClickPanel(&window);
    background->setFocusPolicy(Qt::NoFocus);
    InstallKeyAccessibility();
    window.show();

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(key);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), "Hot Drinks");
    EXPECT_EQ(iface->childCount(), 0);
    QSignalSpy clicked(key, &TClickPanel::clicked);
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);

    key->setAccessibleName("Hot Drinks group");
    EXPECT_EQ(iface->text(QAccessible::Name), "Hot Drinks group");
    EXPECT_NE(QAccessible::queryAccessibleInterface(background)->role(), QAccessible::Button);
}

// The scan point's Enter key lies behind a dialog's header: a screen reader is told it is not
// showing, while a key of the dialog is.
TEST(AccessibleKeysTest, TheScanPointsKeyIsNotShowing) {
    TfmBaseDialog dialog;
    auto* ok = new QPushButton("OK", dialog.findChild<QWidget*>("client"));
    dialog.show();
    const auto shownToReader = [](QWidget* widget) {
        return !QAccessible::queryAccessibleInterface(widget)->state().invisible;
    };
    EXPECT_FALSE(shownToReader(dialog.findChild<QWidget*>("cmEndScan")));
    EXPECT_TRUE(shownToReader(ok));
}

}  // namespace
