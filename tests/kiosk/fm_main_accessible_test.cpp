#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <functional>

#include "kiosk/KeypadFixture.h"
#include "payment/fm_ccPayment.h"
#include "sale/fm_Info.h"
#include "sale/fm_getQuantity.h"
#include "ui/AdvDialogs.h"
#include "ui/ui_ScanPoint.h"

namespace {

// What a screen reader finds as it walks a window: every key, list, table and edit shown
// has a name.
QStringList Unnamed(QAccessibleInterface* node, const QString& path = {}) {
    static const QList<QAccessible::Role> named = {
        QAccessible::Button,      QAccessible::PushButton, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::ComboBox,   QAccessible::List,
        QAccessible::Table,       QAccessible::Tree,       QAccessible::EditableText,
        QAccessible::SpinBox,     QAccessible::Slider,     QAccessible::Link,
    };
    QStringList found;
    if (!node || node->state().invisible) return found;
    const QString here = path + u'/' + (node->object() ? node->object()->objectName() : QString());
    if (named.contains(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        found << here;
    for (int i = 0; i < node->childCount(); ++i) found << Unnamed(node->child(i), here);
    return found;
}

QStringList Unnamed(QWidget& window) {
    return Unnamed(QAccessible::queryAccessibleInterface(&window));
}

// What a screen reader is told is showing though nobody can see it: a node of a hidden
// widget, a node under one that is not showing, the hidden scan point's key.
QStringList ShowingUnseen(QAccessibleInterface* node, bool parentShowing = true,
                          const QString& path = {}) {
    QStringList found;
    if (!node) return found;
    const QString here = path + u'/' + (node->object() ? node->object()->objectName() : QString()) +
                         u'(' + node->text(QAccessible::Name) + u')';
    const bool showing = !node->state().invisible;
    const auto* widget = qobject_cast<const QWidget*>(node->object());
    // Qt's item views (the lists of drop-downs among them) tell a screen reader no state of
    // their own, shown or not: not yet covered here.
    if (qobject_cast<const QAbstractItemView*>(widget)) return found;
    const bool unseen = !parentShowing || (widget && !widget->isVisible());
    // The buffer takes the scanner's characters where a reader may follow the focus; its key
    // is no key.
    const bool hiddenKey = widget && IsScanPoint(*widget) && !IsScanBuffer(widget);
    if (showing && (unseen || hiddenKey)) found << here;
    for (int i = 0; i < node->childCount(); ++i)
        found << ShowingUnseen(node->child(i), parentShowing && showing, here);
    return found;
}

class AccessibleTest : public KeypadFixture {
protected:
    // The role and name a screen reader announces for the named widget.
    std::pair<QAccessible::Role, QString> announced(const QString& name) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget(name));
        return {node->role(), node->text(QAccessible::Name)};
    }
};

TEST_F(AccessibleTest, EveryPageNamesItsKeysAndLists) {
    const std::vector<std::pair<QString, std::function<void()>>> pages = {
        {"tsDefault", [&] { typeCode(Crisps); }},
        {"tsFind",
         [&] {
             screen().cmLookupClick();
             itemKey(11);  // a group's product keys
         }},
        {"tsMOP", [&] { screen().cmFinishAndPayClick(); }},
        {"tsManager", [&] { typeCode(Mary); }},
        {"tsTopup", [&] { screen().cmTopupsClick(); }},
        {"tsEngineer", [&] { typeCode(kEngineerSetupCode); }},
    };
    for (const auto& [name, open] : pages) {
        SCOPED_TRACE(name.toStdString());
        open();
        ASSERT_EQ(page(), name);
        EXPECT_EQ(Unnamed(screen()).join(", ").toStdString(), "");
        screen().ShowPage(screen().findChild<QWidget*>("tsDefault"));
    }
}

// A screen reader hears only what shows: not the pages behind the one shown (the engineer's
// drop-downs among them), nor the scan point's key hidden behind the bars.
TEST_F(AccessibleTest, NothingHiddenIsShowingToAScreenReader) {
    const std::vector<std::pair<QString, std::function<void()>>> pages = {
        {"tsDefault", [&] { typeCode(Crisps); }},
        {"tsEngineer", [&] { typeCode(kEngineerSetupCode); }},
        {"tsDefault", [&] { Touch(widget("cmCloseScreen")); }},
    };
    for (const auto& [name, open] : pages) {
        SCOPED_TRACE(name.toStdString());
        open();
        ASSERT_EQ(page(), name);
        EXPECT_EQ(ShowingUnseen(QAccessible::queryAccessibleInterface(&screen()))
                      .join("\n")
                      .toStdString(),
                  "");
    }
}

TEST_F(AccessibleTest, EveryDialogNamesItsKeys) {
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
        {"info box",
         [] {
             auto box = std::make_unique<TfmInfoBox>();
             box->setButtons(true, true);
             return box;
         }},
        {"message box",
         [] {
             return std::make_unique<TMessageForm>("Sure?", QStringList{"&Yes", "&No"}, miQuestion,
                                                   "", 40, false, false, false);
         }},
        {"quantity", [] { return std::make_unique<TfmGetQuantity>(); }},
        {"card payment", [] { return std::make_unique<TfmCCPayment>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> dialog = make();
        dialog->show();
        EXPECT_EQ(Unnamed(*dialog).join(", ").toStdString(), "");
    }
}

// Click-panel keys are buttons with their caption; background panels are no buttons.
TEST_F(AccessibleTest, TilesAndItemKeysAreButtonsAndBackgroundsAreNot) {
    typeCode(Mary);
    EXPECT_EQ(announced("cmVoidLine"), std::make_pair(QAccessible::Button, QString("Void Line")));
    EXPECT_EQ(announced("cmCloseScreen").first, QAccessible::Button);
    screen().cmLookupClick();
    QWidget* group = widget("pnItemKeys")->findChildren<TfraItemKey*>().value(0);
    ASSERT_NE(group, nullptr);
    QAccessibleInterface* key = QAccessible::queryAccessibleInterface(group);
    EXPECT_EQ(key->role(), QAccessible::Button);
    EXPECT_EQ(key->text(QAccessible::Name), "Hot Drinks");
    EXPECT_TRUE(
        key->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    for (const char* background : {"pnTop", "pnBottom", "pnFinishAndPay"})
        EXPECT_NE(announced(background).first, QAccessible::Button) << background;
    EXPECT_EQ(announced("ebScanBuffer").second, "Barcode");
    EXPECT_EQ(announced("dbgTransaction").second, "Your shopping");
}

}  // namespace
