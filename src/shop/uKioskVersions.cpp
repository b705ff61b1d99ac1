#include "shop/uKioskVersions.h"

#include <QSettings>

#include "app/dm_main.h"
#include "app/uText.h"
#include "db/fbQuery.h"

TKioskVersions ReadKioskVersions(fb::Connection& conx, const QString& installedVersionFile) {
    TKioskVersions versions;
    // The file the splash reads its version line from, read the same way.
    const QSettings ini(installedVersionFile, QSettings::IniFormat);
    versions.program = InstalledVersionText(TextToInt(
        ini.value(QStringLiteral("Setup/InstalledVersion"), QStringLiteral("1")).toString(), 0));
    fb::Query q(conx);
    q.setSQL(QStringLiteral("select DB_VERSION from TBL_SETUP"));
    q.open();
    versions.database = q.eof() ? 0 : q.field(0).toInt();
    return versions;
}
