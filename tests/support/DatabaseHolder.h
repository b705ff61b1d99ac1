#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Another process attached to a database file through an engine of its own (isql-fb), for as
// long as the holder lives: as a second kiosk on the same folder, or a tool, holds it.
//
// The embedded engine opens its files without close-on-exec, so a child would inherit this
// process's database descriptors and their locks; the holder's child closes every inherited
// descriptor first, and the holder ends it with the children it started.
class DatabaseHolder {
public:
    // Why no holder can be had on this machine, or nothing when it can.
    static QString whyNone();

    // Attaches to the database, or creates it first when create is true. Raises
    // std::runtime_error when the other process could not attach.
    explicit DatabaseHolder(const QString& database, bool create = false);
    ~DatabaseHolder();
    DatabaseHolder(const DatabaseHolder&) = delete;
    DatabaseHolder& operator=(const DatabaseHolder&) = delete;

private:
    QTemporaryDir dir_;
    QProcess process_;
};
