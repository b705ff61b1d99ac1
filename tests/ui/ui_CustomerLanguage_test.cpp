/*
 * Checks how the customer's language is chosen and used. VoiceLocaleFor picks a speech voice
 * locale for a language code from a list of available locales. The TCustomerLanguage singleton
 * takes a language only if it is shipped, translates the screens' texts, and signals each real
 * change. endOfSale puts it back to English. TranslatedText looks up a text in a named language
 * whatever the screen currently shows.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>

#include "app/uLanguages.h"
#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_Voice.h"

namespace {

// Although Austria comes first in the list, "de" picks Germany. Spanish has only Mexico, so that
// locale is taken, and "lt" has no voice at all.
TEST(VoiceLocale, TheLanguagesOwnCountryFirstThenAnyElseNone) {
    const QList<QLocale> available{QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::German, QLocale::Austria),
                                   QLocale(QLocale::German, QLocale::Germany),
                                   QLocale(QLocale::Spanish, QLocale::Mexico)};
    struct Case {
        const char* code;
        std::optional<QLocale> voice;
    };
    const Case cases[] = {{"de", QLocale(QLocale::German, QLocale::Germany)},
                          {"es", QLocale(QLocale::Spanish, QLocale::Mexico)},
                          {"en", QLocale(QLocale::English, QLocale::UnitedStates)},
                          {"lt", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(VoiceLocaleFor(QString::fromLatin1(c.code), available), c.voice) << c.code;
}

TEST(CustomerLanguage, TakesAShippedLanguageOnlyAndEndsWithTheSale) {
    TCustomerLanguage& language = TCustomerLanguage::instance();
    QSignalSpy changes(&language, &TCustomerLanguage::changed);
    // An unknown code leaves English in place and emits no signal.
    language.set(QStringLiteral("xx"));
    EXPECT_EQ(language.code(), EnglishCode);
    EXPECT_EQ(changes.count(), 0);

    language.set(QStringLiteral("pl"));
    EXPECT_EQ(language.code(), QStringLiteral("pl"));
    // Once Polish is set, the bottom bar's Assistance text comes back translated.
    EXPECT_NE(QCoreApplication::translate("TfraBottomBar", "Assistance"),
              QStringLiteral("Assistance"));
    language.set(QStringLiteral("pl"));  // no change, no signal
    EXPECT_EQ(changes.count(), 1);

    // The end of the sale restores English and the untranslated text, which counts as a second
    // change.
    language.endOfSale();
    EXPECT_TRUE(language.english());
    EXPECT_EQ(QCoreApplication::translate("TfraBottomBar", "Assistance"),
              QStringLiteral("Assistance"));
    EXPECT_EQ(changes.count(), 2);
}

// The receipt and the terminal take their language's texts while the screen shows another.
TEST(TranslatedTexts, ComeInTheLanguageAskedForWhateverTheScreenShows) {
    TCustomerLanguage::instance().set(QStringLiteral("de"));
    // The Polish text is the same whether the screen is showing German or English.
    const QString polish = TranslatedText(QStringLiteral("pl"), "TfraBottomBar", "Assistance");
    TCustomerLanguage::instance().endOfSale();
    EXPECT_EQ(polish, TranslatedText(QStringLiteral("pl"), "TfraBottomBar", "Assistance"));
    EXPECT_NE(polish, QStringLiteral("Assistance"));
    EXPECT_EQ(TranslatedText(EnglishCode, "TfraBottomBar", "Assistance"),
              QStringLiteral("Assistance"));
    // An unknown language falls back to the source text, and so does an unknown context.
    EXPECT_EQ(TranslatedText(QStringLiteral("xx"), "TfraBottomBar", "Assistance"),
              QStringLiteral("Assistance"));
    EXPECT_EQ(TranslatedText(QStringLiteral("pl"), "NoSuchContext", "No such text"),
              QStringLiteral("No such text"));
}

}  // namespace
