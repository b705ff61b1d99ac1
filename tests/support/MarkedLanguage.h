#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include "app/uLanguages.h"
#include "ui/ui_CustomerLanguage.h"

// A language in which every text marked for translation reads "«source»": a text still in
// English on the screen stands out, whatever the translations built into the program hold.
class MarkedTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override {
        return u'«' + QString::fromUtf8(source) + u'»';
    }
};

// The marked language on the screen as a choice of the language key puts a language there:
// installed, and the windows told. English comes back with the end of the scope.
class MarkedLanguage {
public:
    MarkedLanguage() {
        QCoreApplication::installTranslator(&translator_);
        emit TCustomerLanguage::instance().changed(QStringLiteral("xx"));
    }
    ~MarkedLanguage() {
        QCoreApplication::removeTranslator(&translator_);
        emit TCustomerLanguage::instance().changed(EnglishCode);
    }
    MarkedLanguage(const MarkedLanguage&) = delete;
    MarkedLanguage& operator=(const MarkedLanguage&) = delete;

private:
    MarkedTranslator translator_;
};

// A text of the marked language.
inline bool Marked(const QString& text) {
    return text.startsWith(u'«') && text.endsWith(u'»');
}
