#pragma once

#include <QList>
#include <QString>

class QTranslator;

// The languages a customer may choose. English is the kiosk's own: its texts are written in it,
// and every other language is a translation of them, built from src/translations/ into the
// program (":/i18n/kiosk_<code>.qm").
struct TKioskLanguage {
    QString code;  // ISO 639-1, as the payment terminal is told it ("en", "pl", ...)
    QString name;  // in the language itself, as the customer looks for it
};

inline const QString EnglishCode = QStringLiteral("en");

// English first, then the others in the order the language key offers them.
const QList<TKioskLanguage>& KioskLanguages();
bool IsKioskLanguage(const QString& code);
// The language's own name; the code itself for one the kiosk does not offer.
QString LanguageName(const QString& code);
// The built-in translation into the language, loaded on first use and kept for the program's
// life, for the screens to install and for TranslatedText; nullptr for English, for a language
// not offered and for one whose translation is not built in.
QTranslator* KioskTranslator(const QString& code);

// The source text in the language, from the translations built into the program; the source
// itself for English, for a language not offered, and for a text without a translation. Used
// where a text goes out in a language other than the screen's (the receipt, the terminal).
// Texts are marked for the translation tools where they stand, with QT_TRANSLATE_NOOP.
QString TranslatedText(const QString& code, const char* context, const char* source);
