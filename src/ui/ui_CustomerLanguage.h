#pragma once

#include <QObject>
#include <QString>

class QTranslator;

// The language the kiosk shows its customer: English, or one the customer chose with the
// language key. The choice puts its translation in place for every window at once; windows
// built before it show their texts again on changed() (texts built when shown need nothing).
// Like the accessible modes, it ends with the sale: the next customer finds English. The staff
// pages stay in English throughout, as their texts are not translated.
//
// The application object owns the one language (instance()).
class TCustomerLanguage : public QObject {
    Q_OBJECT
public:
    static TCustomerLanguage& instance();
    ~TCustomerLanguage() override;

    // The ISO 639-1 code of the language on the screen.
    QString code() const { return fCode; }
    bool english() const;

    // A code the kiosk does not offer leaves the language as it is.
    void set(const QString& code);
    // The sale is over: back to English.
    void endOfSale();

signals:
    void changed(const QString& code);

private:
    explicit TCustomerLanguage(QObject* parent);
    template <class T>
    friend T& ApplicationOwned();

    QString fCode;
    QTranslator* fTranslator = nullptr;  // installed while a language other than English
};

// Calls retranslate on the object now and whenever the customer's language changes, for as long
// as the object lives: the one way a window keeps its built texts in the customer's language.
template <class T>
void KeepTranslated(T* object, void (T::*retranslate)()) {
    (object->*retranslate)();
    QObject::connect(&TCustomerLanguage::instance(), &TCustomerLanguage::changed, object,
                     retranslate);
}
