#include "app/uLanguages.h"

#include <QHash>
#include <QTranslator>
#include <algorithm>
#include <memory>
#include <mutex>

const QList<TKioskLanguage>& KioskLanguages() {
    static const QList<TKioskLanguage> languages{
        {EnglishCode, QStringLiteral("English")},
        {QStringLiteral("pl"), QStringLiteral("Polski")},
        {QStringLiteral("lt"), QStringLiteral("Lietuvių")},
        {QStringLiteral("uk"), QStringLiteral("Українська")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
    };
    return languages;
}

bool IsKioskLanguage(const QString& code) {
    const auto& languages = KioskLanguages();
    return std::any_of(languages.begin(), languages.end(),
                       [&](const TKioskLanguage& l) { return l.code == code; });
}

QString LanguageName(const QString& code) {
    for (const TKioskLanguage& language : KioskLanguages())
        if (language.code == code) return language.name;
    return code;
}

// One translator per language, loaded once: the screens switch languages many times a day, and
// the receipt and the terminal ask for their language's texts many times a sale. Guarded, as
// the terminal's service asks from its own thread; a loaded translator is only read.
QTranslator* KioskTranslator(const QString& code) {
    if (code == EnglishCode || !IsKioskLanguage(code)) return nullptr;
    static std::mutex guard;
    static QHash<QString, std::shared_ptr<QTranslator>> loaded;
    const std::lock_guard lock(guard);
    auto found = loaded.find(code);
    if (found == loaded.end()) {
        auto translator = std::make_shared<QTranslator>();
        if (!translator->load(QStringLiteral(":/i18n/kiosk_%1.qm").arg(code))) translator.reset();
        found = loaded.insert(code, translator);
    }
    return found->get();
}

QString TranslatedText(const QString& code, const char* context, const char* source) {
    const QString english = QString::fromUtf8(source);
    const QTranslator* translator = KioskTranslator(code);
    if (!translator) return english;
    const QString text = translator->translate(context, source);
    return text.isEmpty() ? english : text;
}
