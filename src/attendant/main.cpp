// kpattendant: the attendant station of a shop's kiosks, on the shop's broker.
//   kpattendant [--config FILE]   FILE: a Shop.ini (data/Shop.ini beside the program by default)
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "app/uSpeech.h"
#include "attendant/fm_attendant.h"
#include "shop/uShopMonitor.h"
#include "ui/ui_AccessModes.h"
#include "ui/ui_LargeText.h"
#include "ui/ui_Voice.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("The station's Shop.ini."),
                                    QStringLiteral("file"));
    parser.addOption(config);
    parser.process(app);
    // Without --config the file is data/Shop.ini beside the executable, not in the working
    // directory.
    const QString path = parser.isSet(config)
                             ? parser.value(config)
                             : QCoreApplication::applicationDirPath() + "/data/Shop.ini";
    TShopSettings settings;
    // Any problem with the settings ends the program with status 2 and one line on standard error,
    // before any window is made.
    try {
        if (!QFileInfo::exists(path)) throw std::runtime_error("no such file");
        settings = ReadShopSettings(path);
        if (!settings.enabled()) throw std::runtime_error("Broker= names no broker");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kpattendant: %s: %s\n", qPrintable(path), e.what());
        return 2;
    }
    TLargeText::instance();
    std::unique_ptr<TVoice> voice;
    // The voice is made the first time speech is switched on and kept for the rest of the run;
    // later switches neither make another one nor free it.
    QObject::connect(&TAccessModes::instance(), &TAccessModes::speechChanged, [&voice](bool on) {
        if (!on || voice) return;
        voice = std::make_unique<TVoice>();
        TSpeaker::instance().setSink(voice.get());
    });
    // floor, monitor and window are destroyed in reverse order, so the window goes first and the
    // monitor its acknowledge callback uses outlives it.
    TShopFloor floor;
    TShopMonitor monitor(settings, floor);
    TFmAttendant window(floor,
                        [&monitor](const TShopCall& call) { return monitor.acknowledge(call); });
    QObject::connect(&monitor, &TShopMonitor::connectionChanged, &window,
                     &TFmAttendant::setConnected);
    window.show();
    const int result = app.exec();
    // The speaker is a child of app, which is destroyed after voice; detaching the sink here keeps
    // the speaker from pointing at the freed voice.
    TSpeaker::instance().setSink(nullptr);
    return result;
}
