/*
 * Keeps the customer's language and the one translator installed for it. set() checks the code,
 * swaps the installed translator and then emits changed() so windows can show their texts again;
 * endOfSale() returns to English the same way.
 */
#include "ui/ui_CustomerLanguage.h"

#include <QCoreApplication>
#include <QTranslator>

#include "app/uApplicationOwned.h"
#include "app/uLanguages.h"
#include "app/uLog.h"

TCustomerLanguage& TCustomerLanguage::instance() {
    return ApplicationOwned<TCustomerLanguage>();
}

TCustomerLanguage::TCustomerLanguage(QObject* parent) : QObject(parent), fCode(EnglishCode) {}

// Freed with the application object, whose list of translators has gone by then.
TCustomerLanguage::~TCustomerLanguage() {
    if (fTranslator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(fTranslator);
}

bool TCustomerLanguage::english() const {
    return fCode == EnglishCode;
}

void TCustomerLanguage::set(const QString& code) {
    if (code == fCode || !IsKioskLanguage(code)) return;
    QTranslator* translator = KioskTranslator(code);
    // English needs no translator, so a null one is accepted only for English; any other code
    // without a built-in translation is logged and the language stays as it was.
    if (code != EnglishCode && !translator) {
        WriteLog(QStringLiteral("No translation into %1 is built in: the kiosk stays in %2")
                     .arg(LanguageName(code), LanguageName(fCode)),
                 0);
        return;
    }
    // The old translator is removed before the new one goes in, so at most one translation is
    // installed; for English fTranslator becomes null and none is installed.
    if (fTranslator) QCoreApplication::removeTranslator(fTranslator);
    fTranslator = translator;
    if (fTranslator) QCoreApplication::installTranslator(fTranslator);
    fCode = code;
    emit changed(fCode);
}

void TCustomerLanguage::endOfSale() {
    set(EnglishCode);
}
