#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QXmlStreamReader>
#include <functional>
#include <map>
#include <memory>

#include "app/uLanguages.h"
#include "app/uSpeech.h"
#include "app/uText.h"
#include "kiosk/MainScreenFixture.h"
#include "kiosk/fm_language.h"
#include "payment/fm_ccPayment.h"
#include "payment/uCardPayment.h"
#include "payment/uCheckout.h"
#include "sale/fm_Info.h"
#include "sale/fm_getQuantity.h"
#include "ui/ui_AccessModes.h"
#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_LargeText.h"
#include "ui/ui_Style.h"
#include "ui/wg_ScaledHost.h"

namespace {

// ---- A language's texts, as its translation file has them --------------------------------

// An English text and what it reads as in the language, as patterns: a place such as %1 stands
// for any text.
struct TranslatedPattern {
    QString source;
    QRegularExpression english;
    QRegularExpression translated;
};

QRegularExpression WholeTextPattern(const QString& text) {
    static const QRegularExpression place(QStringLiteral(R"(%L?\d)"));
    QStringList pieces;
    for (const QString& piece : text.split(place)) pieces << QRegularExpression::escape(piece);
    return QRegularExpression(
        QRegularExpression::anchoredPattern(pieces.join(QStringLiteral("(.*)"))),
        QRegularExpression::DotMatchesEverythingOption);
}

// The texts whose translation differs from the English: where one of these is seen in English,
// the screen was not translated.
std::vector<TranslatedPattern> TranslatedTexts(const QString& code) {
    QFile file(QStringLiteral(KIOSK_SOURCE_DIR "/src/translations/kiosk_%1.ts").arg(code));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no translation file");
    std::vector<TranslatedPattern> texts;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const QString translation = xml.readElementText();
            if (!translation.isEmpty() && translation != source)
                texts.push_back({source, WholeTextPattern(PlainCaption(source)),
                                 WholeTextPattern(PlainCaption(translation))});
        }
    }
    return texts;
}

// A text shown or spoken in English although the language has a translation of it.
bool StillEnglish(const QString& text, const std::vector<TranslatedPattern>& texts) {
    return std::any_of(texts.begin(), texts.end(), [&](const TranslatedPattern& pattern) {
        return pattern.english.match(text).hasMatch() && !pattern.translated.match(text).hasMatch();
    });
}

// ---- What a window shows ------------------------------------------------------------------

// The text a widget shows, as it is read (a key's caption without its mnemonic marks and the
// breaks the large text mode put in).
QString ReadText(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->pixmap().isNull() && label->textFormat() != Qt::RichText
                   ? label->text().trimmed()
                   : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return PlainCaption(TLargeText::caption(*button));
    return {};
}

// The text as it is drawn, on its lines.
QString DrawnText(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        QString text = button->text();
        return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
            .remove(u'&')
            .replace(u'\x01', u'&');
    }
    return ReadText(widget);
}

// How wide and high the text is drawn in the widget's font: on as many lines as it wraps to in a
// word-wrapped label, else on its own lines.
QSize DrawnSize(const QWidget& widget, const QString& text, int width) {
    const QFontMetrics metrics(widget.font());
    const auto* label = qobject_cast<const QLabel*>(&widget);
    const int flags = label && label->wordWrap() ? Qt::TextWordWrap : 0;
    return metrics.boundingRect(QRect(0, 0, flags ? width : 10000, 10000), flags, text).size();
}

// The room a widget gives its text: a label's contents less its margins, a key's face less its
// own sheet's padding or else a little of its frame.
QRect Room(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        const int inset = label->margin() + std::max(0, label->indent());
        return label->contentsRect().adjusted(inset, 0, -inset, 0);
    }
    // A key with a style sheet of its own draws its caption inside the sheet's padding, cut
    // off at its edge.
    if (const auto* key = qobject_cast<const QPushButton*>(&widget);
        key && !key->styleSheet().isEmpty()) {
        QStyleOptionButton option;
        option.initFrom(key);
        option.text = key->text();
        return key->style()->subElementRect(QStyle::SE_PushButtonContents, &option, key);
    }
    return widget.rect().adjusted(2, 2, -2, -2);
}

// What is wrong with a window in the language: texts still in English, texts wider than their
// room, labels' texts taller than theirs.
QStringList Problems(QWidget& window, const std::vector<TranslatedPattern>& texts) {
    QStringList problems;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->window() != &window) continue;
        const QString text = ReadText(*widget);
        if (text.isEmpty()) continue;
        const QString where = widget->objectName() + QStringLiteral(" \"") + text + u'"';
        if (StillEnglish(text, texts)) problems << where + QStringLiteral(" is still in English");
        const auto* label = qobject_cast<const QLabel*>(widget);
        const QRect room = Room(*widget);
        const QSize drawn = DrawnSize(*widget, DrawnText(*widget), room.width());
        // A label short of a whole line (a wrapped text's last) cuts words off; a few pixels of
        // the font's leading are only space.
        const int line = QFontMetrics(widget->font()).lineSpacing();
        if (drawn.width() > room.width() || (label && drawn.height() > room.height() + line / 3))
            problems << QStringLiteral("%1 needs %2 x %3 of its %4 x %5")
                            .arg(where)
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(room.width())
                            .arg(room.height());
    }
    return problems;
}

// ---- The customer's screens ---------------------------------------------------------------

class LanguagesTest : public MainScreenFixture {
protected:
    LanguagesTest() {
        savedStyle_ = QApplication::style()->name();
        ApplyKioskStyle(*qApp);
        exec("insert into TBL_PRODUCT_GROUPS values (10, 'Snacks', '', 1, null, null)");
        exec("update TBL_PRODUCTS set BGROUP = 10, BNUMBER = SID - 99");
    }
    ~LanguagesTest() override {
        TCustomerLanguage::instance().endOfSale();
        TAccessModes::instance().endOfSale();
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        QApplication::setStyle(savedStyle_);
    }

    // The sale on the screen voided by a member of staff, or the screen back at its default
    // where there is none; the modes and the language as a new customer finds them.
    void nextCustomer() {
        if (screen().salesID() > 0) {
            scan(Mary);
            answer(Yes);
            Touch(widget("cmVoidTransaction"));
        }
        TAccessModes::instance().endOfSale();
        TCustomerLanguage::instance().endOfSale();
        screen().resetToDefault();
    }

    void settle() {
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    }

    // Each customer page, the welcome page among them.
    std::map<QString, std::function<void()>> pages() {
        auto pages = customerPages();
        pages["welcome"] = [this] { screen().resetToDefault(); };
        return pages;
    }

    // Each customer dialog, made as the kiosk makes it, and looked at while it is open.
    std::map<QString, std::function<void(const std::function<void(QWidget&)>&)>> dialogs() {
        const auto whileOpen = [](const std::function<void()>& open) {
            return [open](const std::function<void(QWidget&)>& look) {
                QTimer::singleShot(0, [look] {
                    QWidget* box = QApplication::activeModalWidget();
                    ASSERT_NE(box, nullptr);
                    look(*box);
                    if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->done(mrCancel);
                });
                open();
            };
        };
        const auto made = [](const std::function<std::unique_ptr<QWidget>()>& make) {
            return [make](const std::function<void(QWidget&)>& look) {
                std::unique_ptr<QWidget> dialog = make();
                dialog->show();
                QApplication::processEvents();
                look(*dialog);
            };
        };
        return {
            {"quantity", made([this] { return std::make_unique<TfmGetQuantity>(&screen()); })},
            {"card payment", made([this] { return std::make_unique<TfmCCPayment>(&screen()); })},
            {"language", made([this] { return std::make_unique<TfmLanguage>(&screen()); })},
            {"controlled product", whileOpen([this] { ShowControlledProduct(2, &screen()); })},
            {"time restricted", whileOpen([this] { ShowTimeRestricted(&screen()); })},
            {"help on its way", whileOpen([this] { ShowAssistanceCalled(&screen()); })},
            {"age check", whileOpen([this] {
                 ConfirmAge(
                     18, [](const QString&) { return TStaffAuthority{}; }, &screen());
             })},
            {"yes or no",
             whileOpen([this] { AskYesNo(ShownPaymentText(ReceiptQuestion), &screen()); })}};
    }

private:
    QString savedStyle_;
};

TEST_F(LanguagesTest, EveryCustomerPageAndDialogIsInTheLanguageAndFitsItsRoom) {
    for (const TKioskLanguage& language : KioskLanguages()) {
        const auto texts = language.code == EnglishCode ? std::vector<TranslatedPattern>()
                                                        : TranslatedTexts(language.code);
        for (const bool large : {false, true}) {
            const std::string look = language.name.toStdString() + (large ? ", large text" : "");
            for (const auto& [name, show] : pages()) {
                TCustomerLanguage::instance().set(language.code);
                TAccessModes::instance().setLargeText(large);
                show();
                settle();
                EXPECT_EQ(Problems(screen(), texts).join(u'\n').toStdString(), "")
                    << look << ", page " << name.toStdString();
                nextCustomer();
            }
            for (const auto& [name, open] : dialogs()) {
                TCustomerLanguage::instance().set(language.code);
                TAccessModes::instance().setLargeText(large);
                open([&](QWidget& dialog) {
                    EXPECT_EQ(Problems(dialog, texts).join(u'\n').toStdString(), "")
                        << look << ", dialog " << name.toStdString();
                });
                nextCustomer();
            }
        }
    }
}

TEST_F(LanguagesTest, TheLanguageChangesMidSaleAndEndsWithIt) {
    scan(Crisps);
    const QString englishPay = widget<QAbstractButton>("cmFinishAndPay")->text();
    TCustomerLanguage::instance().set(QStringLiteral("de"));
    settle();
    EXPECT_NE(widget<QAbstractButton>("cmFinishAndPay")->text(), englishPay);
    EXPECT_EQ(widget<QAbstractButton>("cmLanguage")->text(), QStringLiteral("Deutsch"));

    // A member of staff voids the sale: the next customer finds English.
    scan(Mary);
    answer(Yes);
    Touch(widget("cmVoidTransaction"));
    EXPECT_EQ(TCustomerLanguage::instance().code(), EnglishCode);
    EXPECT_EQ(widget<QAbstractButton>("cmFinishAndPay")->text(), englishPay);
    EXPECT_EQ(widget<QAbstractButton>("cmLanguage")->text(), QStringLiteral("English"));
}

TEST_F(LanguagesTest, TheVoiceSpeaksTheLanguageOnTheScreen) {
    TSpeechRecorder recorder;
    TSpeaker::instance().setSink(&recorder);
    TAccessModes::instance().setSpeech(true);
    TCustomerLanguage::instance().set(QStringLiteral("pl"));
    scan(Crisps);
    screen().cmFinishAndPayClick();
    settle();
    const QStringList heard = recorder.texts();
    TSpeaker::instance().setSink(nullptr);
    ASSERT_FALSE(heard.isEmpty());
    const auto polish = TranslatedTexts(QStringLiteral("pl"));
    // A spoken text may join several of the screen's texts into sentences.
    for (const QString& text : heard) {
        EXPECT_FALSE(StillEnglish(text, polish)) << text.toStdString();
        for (const QString& sentence : text.split(QStringLiteral(". ")))
            EXPECT_FALSE(StillEnglish(sentence.trimmed(), polish)) << text.toStdString();
    }
}

// The sale page in each language on an 800 x 600 screen, standard and in large text, drawn
// whole; kept in the folder KIOSK_LANGUAGE_PICTURES names, where it is set.
TEST_F(LanguagesTest, TheSalePageIsDrawnInEachLanguageOnA800By600Screen) {
    const QString folder = qEnvironmentVariable("KIOSK_LANGUAGE_PICTURES");
    scan(Crisps);
    scan(Cola);
    scan(Crisps);
    TScaledHost host(screen(), TFmMain::DesignSize);
    host.resize(800, 600);
    host.show();
    for (const TKioskLanguage& language : KioskLanguages()) {
        for (const bool large : {false, true}) {
            TCustomerLanguage::instance().set(language.code);
            TAccessModes::instance().setLargeText(large);
            settle();
            const QImage shown = host.grab().toImage();
            ASSERT_EQ(shown.size(), QSize(800, 600));
            if (!folder.isEmpty())
                shown.save(QDir(folder).filePath(
                    QStringLiteral("sale-%1%2.png").arg(language.code, large ? "-large" : "")));
        }
    }
}

}  // namespace
