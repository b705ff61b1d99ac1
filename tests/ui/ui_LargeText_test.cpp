#include "ui/ui_LargeText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "ui/ui_AccessModes.h"
#include "ui/ui_Palettes.h"

namespace {

class LargeTextTest : public ::testing::Test {
protected:
    LargeTextTest() {
        TLargeText::instance();  // the mode's look, as the program installs it
        window.resize(400, 300);
    }
    ~LargeTextTest() override { TAccessModes::instance().setLargeText(false); }
    static void largeText(bool on) { TAccessModes::instance().setLargeText(on); }

    QWidget window;
};

QFont PixelFont(int pixels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

QFont PointFont(double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    return font;
}

// Every text shows half as large again on the high-contrast palette, a widget's own style sheet
// giving way; off, each has exactly its font, palette and sheet back.
TEST_F(LargeTextTest, TextGrowsByHalfAgainAndComesBackExactly) {
    const struct {
        const char* name;
        QFont standard;
        QFont large;
    } cases[] = {
        {"pixels", PixelFont(20), PixelFont(30)},
        {"odd pixels rounded up", PixelFont(13), PixelFont(20)},
        {"points", PointFont(12), PointFont(18)},
    };
    std::vector<QLabel*> labels;
    for (const auto& c : cases) {
        auto* label = new QLabel(c.name, &window);
        label->setFont(c.standard);
        labels.push_back(label);
    }
    labels[0]->setStyleSheet("color: rgb(128, 128, 128)");
    window.show();
    const QPalette standardPalette = QApplication::palette();

    largeText(true);
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(labels[i]->font(), cases[i].large);
    }
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), HighContrast::Background);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), HighContrast::Text);
    EXPECT_TRUE(labels[0]->styleSheet().isEmpty());

    largeText(false);
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(labels[i]->font(), cases[i].standard);
    }
    EXPECT_EQ(QApplication::palette(), standardPalette);
    EXPECT_EQ(labels[0]->styleSheet(), "color: rgb(128, 128, 128)");
}

// A dialog opened while the mode is on shows large; a font a screen sets meanwhile is its new
// standard font, shown large and kept when the mode ends.
TEST_F(LargeTextTest, WidgetsShownOrChangedWhileOnAreLargeToo) {
    auto* label = new QLabel("Total", &window);
    label->setFont(PixelFont(20));
    window.show();
    largeText(true);

    QDialog dialog(&window);
    auto* message = new QLabel("Help is on its way", &dialog);
    message->setFont(PixelFont(16));
    dialog.show();
    EXPECT_EQ(message->font().pixelSize(), 24);

    label->setFont(PixelFont(24));
    EXPECT_EQ(label->font().pixelSize(), 36);
    EXPECT_EQ(TLargeText::standardFont(*label).pixelSize(), 24);

    largeText(false);
    EXPECT_EQ(label->font().pixelSize(), 24);
    EXPECT_EQ(message->font().pixelSize(), 16);
}

// A caption wider than its key breaks between its words, never inside one, and the key has its
// own caption back when the mode ends.
TEST_F(LargeTextTest, ACaptionTooWideForItsKeyBreaksBetweenWords) {
    auto* key = new QPushButton("Payments in Doubt", &window);
    key->setFont(PixelFont(18));
    key->setGeometry(10, 10, 130, 80);
    window.show();
    largeText(true);
    const QStringList lines = key->text().split(u'\n');
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(u' '), "Payments in Doubt");
    const QFontMetrics metrics(key->font());
    for (const QString& line : lines) {
        if (line.contains(u' ')) {
            EXPECT_LE(metrics.horizontalAdvance(line), key->width() - 12);
        }
    }
    EXPECT_EQ(TLargeText::caption(*key), "Payments in Doubt");

    largeText(false);
    EXPECT_EQ(key->text(), "Payments in Doubt");
}

}  // namespace
