// A kiosk's shop link alone, for the tests that kill a kiosk: it publishes a sale and waits to
// be killed. Arguments: port user password site.
#include <QCoreApplication>

#include "shop/uShopLink.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) return 2;
    TShopSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = arguments[1].toInt();
    settings.name = settings.user = arguments[2];
    settings.password = arguments[3];
    TMqttShopLink link(settings, arguments[4]);
    TKioskState state;
    state.kind = TKioskStateKind::Sale;
    state.saleId = 1;
    link.publishState(state);
    return app.exec();
}
