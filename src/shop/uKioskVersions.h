#pragma once

#include <QString>

#include "db/fbConnection.h"

// What a kiosk runs, for its state in the shop: the installed program version ("02.03.04") and
// the database's schema version.
struct TKioskVersions {
    QString program;
    int database = 0;
};

TKioskVersions ReadKioskVersions(fb::Connection& conx, const QString& installedVersionFile);
