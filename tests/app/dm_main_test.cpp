/*
 * Checks the data module that opens the kiosk and back-office databases at startup, and two text
 * helpers it uses. Each test builds a Tdm through create(), whose view callbacks only record what
 * the module reports: splash lines, shown errors, start failures, and the arguments of the
 * schema-update question, which is answered from answer. Tests shape the databases or the version
 * file before create(), or change them between create() and DBChecks(), and then compare what was
 * recorded. Tests that need a second holder of a database skip when DatabaseHolder gives a reason.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/dm_main.h"
#include "app/uStartFailure.h"
#include "db/fbError.h"
#include "db/fbQuery.h"
#include "support/DatabaseHolder.h"
#include "support/LogReader.h"
#include "support/TestDatabases.h"

namespace {

// Writes the version file the module reads: the program path with .dat added, holding a Setup
// section with one InstalledVersion key. A failed open returns from this helper only, and the
// calling test carries on.
void writeInstalledVersion(const QString& programPath, const QString& value) {
    QFile dat(programPath + QStringLiteral(".dat"));
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
    dat.write(QStringLiteral("[Setup]\r\nInstalledVersion=%1\r\n").arg(value).toUtf8());
}

void setDbVersion(fb::Connection& conx, int version) {
    fb::Query q(conx);
    q.setSQL(QStringLiteral("update TBL_SETUP set DB_VERSION = :V where SETUP_ID = 1"));
    q.bind(QStringLiteral("V"), version);
    q.execSQL();
}

// A program folder around a private copy of the databases, and a data module on it.
class DataModuleTest : public ::testing::Test {
protected:
    // db.folder() is joined to ".." with no separator added, so it already ends with one. The
    // result names KPSelfServ in the data folder's parent, and the module takes that as its
    // program path.
    QString programPath() const {
        return QDir(db.folder() + QStringLiteral(".."))
            .absoluteFilePath(QStringLiteral("KPSelfServ"));
    }

    // The schema-update callback returns answer as it stands at the moment of asking, so a test
    // may change answer after create().
    std::unique_ptr<Tdm> create() {
        db.closeConnections();  // the data module attaches by itself
        TdmView view;
        view.showSplashStatus = [this](const QString& text) { splashLines << text; };
        view.showError = [this](const QString& text) { errors << text; };
        view.runSchemaUpdates = [this](int current, int latest, int count) {
            asked = {current, latest, count};
            return answer;
        };
        view.startFailed = [this](const QString& reason) { startFailures << reason; };
        return std::make_unique<Tdm>(programPath(), view);
    }

    TestDatabases db;
    QStringList splashLines;
    QStringList errors;
    QStringList startFailures;
    // Empty until the module asks; after that it holds current, latest and count, in that order.
    std::vector<int> asked;
    bool answer = true;
};

// The program version is padded to six digits and cut to six, then shown as three pairs. So 1
// gives 00.00.01, 20304 gives 02.03.04, and 1234567 keeps 123456 as 12.34.56. The database version
// is padded to four digits and never cut, so 12345 shows whole.
TEST(VersionText, PadsAndCutsAsTheSplashShowsIt) {
    EXPECT_EQ(SplashVersionLine(1, 2), QStringLiteral("version: 00.00.01, DB version: 0002"));
    EXPECT_EQ(SplashVersionLine(20304, 12345),
              QStringLiteral("version: 02.03.04, DB version: 12345"));
    EXPECT_EQ(SplashVersionLine(1234567, 0), QStringLiteral("version: 12.34.56, DB version: 0000"));
}

// The file name is matched without regard to case, and only its first occurrence changes. In the
// second path, the folder kpselfserv.GDB is replaced and the real file name is left as it was.
TEST(VersionText, AdminPathReplacesTheFirstOccurrenceOfTheFileName) {
    EXPECT_EQ(AdminDatabasePath(QStringLiteral("/k/data/KPSelfServ.gdb")),
              QStringLiteral("/k/data/KPAdmin.gdb"));
    EXPECT_EQ(AdminDatabasePath(QStringLiteral("/k/kpselfserv.GDB/KPSelfServ.gdb")),
              QStringLiteral("/k/KPAdmin.gdb/KPSelfServ.gdb"));
}

TEST_F(DataModuleTest, SplashLineFromTheInstalledVersionFileAndTheDatabase) {
    setDbVersion(db.kiosk(), 12345);
    // Each pass rewrites the .dat file and builds a fresh module, which puts up exactly one splash
    // line. A text that does not read as a number gives 00.00.00.
    for (const auto& [installed, expected] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("1"), QStringLiteral("00.00.01")},
             {QStringLiteral("20304"), QStringLiteral("02.03.04")},
             {QStringLiteral("1234567"), QStringLiteral("12.34.56")},
             {QStringLiteral("abc"), QStringLiteral("00.00.00")}}) {
        writeInstalledVersion(programPath(), installed);
        splashLines.clear();
        auto dm = create();
        ASSERT_EQ(splashLines.size(), 1);
        EXPECT_EQ(splashLines[0], QStringLiteral("version: %1, DB version: 12345").arg(expected));
    }
    // Without the version file, the line shows 00.00.01 and not zeros.
    QFile::remove(programPath() + QStringLiteral(".dat"));
    splashLines.clear();
    auto dm = create();
    EXPECT_EQ(splashLines.value(0), QStringLiteral("version: 00.00.01, DB version: 12345"));
    EXPECT_EQ(dm->DataFolder, db.folder());
    EXPECT_TRUE(QDir(dm->ResFolder).exists());
}

TEST_F(DataModuleTest, StartsWhenNoScriptAsksForAnUpdate) {
    // Scripts above version 7 whose priority is 0 or negative do not count. So DBChecks passes
    // with 1 and never calls runSchemaUpdates.
    setDbVersion(db.kiosk(), 7);
    db.addUpdateScript(8, 0, QStringLiteral("select 1 from rdb$database"));
    db.addUpdateScript(9, -1, QStringLiteral("select 1 from rdb$database"));
    auto dm = create();
    EXPECT_EQ(dm->DBChecks(), 1);
    EXPECT_TRUE(asked.empty());
}

// Versions well above the shipped scripts, which the back-office database already holds.
TEST_F(DataModuleTest, OffersTheUpdatesAboveTheVersionCountingOnlyPositivePriorities) {
    // Scripts 15 to 17 are at or below version 17, and 18 has priority 0, so only 19 counts. The
    // question therefore gets 17 as current, 19 as latest and 1 as the count.
    setDbVersion(db.kiosk(), 17);
    for (int v = 15; v <= 19; ++v)
        db.addUpdateScript(v, v == 19 ? 1 : 0, QStringLiteral("select 1 from rdb$database"));
    auto dm = create();
    // Declined, DBChecks fails with 0 and reports one start failure naming both versions. Asked
    // again with answer true, the same module passes and reports none.
    answer = false;
    EXPECT_EQ(dm->DBChecks(), 0);
    EXPECT_EQ(asked, (std::vector<int>{17, 19, 1}));
    EXPECT_EQ(startFailures,
              QStringList{QStringLiteral("Cannot start: the schema update from version 17 to 19 "
                                         "was not applied (closed, or a script failed)")});
    answer = true;
    startFailures.clear();
    EXPECT_EQ(dm->DBChecks(), 1);
    EXPECT_TRUE(startFailures.isEmpty());
}

TEST_F(DataModuleTest, MissingBackOfficeDatabaseStopsWithOneLoginLine) {
    auto dm = create();
    // The back-office connection is dropped and its file removed. DBChecks then fails, the log
    // gets exactly one " Login: " line, and nothing goes to showError.
    dm->conxA.disconnect();
    QFile::remove(db.adminPath());
    LogReader log;
    EXPECT_EQ(dm->DBChecks(), 0);
    const QStringList lines = log.newLines();
    ASSERT_EQ(lines.filter(QStringLiteral(" Login: ")).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty());
}

// A second kiosk on the same folder (another engine holding the database) is told in the
// kiosk's own words, what is wrong and what to do; the engine's text goes to the log only.
TEST_F(DataModuleTest, ADatabaseHeldByAnotherKioskIsToldInTheKiosksWords) {
    if (const QString reason = DatabaseHolder::whyNone(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    db.closeConnections();
    // The helper's connections were closed first, so while create() tries to open the kiosk
    // database, this holder is the only one attached to it.
    const DatabaseHolder otherKiosk(db.kioskPath());
    auto dm = create();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("in use by another program")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("close the other program")) << errors[0].toStdString();
    ASSERT_EQ(startFailures.size(), 1);
    EXPECT_TRUE(startFailures[0].contains("lock")) << startFailures[0].toStdString();
}

// Each way the database may fail to open has words a person at the kiosk can act on, none the
// engine's; an error the kiosk cannot tell sends them to the log.
TEST(DatabaseOpenMessage, SaysWhatIsWrongAndWhatToDo) {
    // Each case builds an fb::Error from the text "engine words" and a list of status codes. The
    // message must hold the case's two phrases and never the engine's text. isc_io_error alone
    // gives the general message; a second code after it picks either the read-only disk or the
    // other holder.
    const struct {
        const char* name;
        std::vector<intptr_t> codes;
        const char* wrong;
        const char* toDo;
    } cases[] = {
        {"read-only file",
         {isc_no_priv},
         "may not write to its database",
         "let the kiosk's user write"},
        {"read-only disk", {isc_io_error, isc_read_only_database}, "may not write", "write"},
        {"held by another engine",
         {isc_io_error, isc_already_opened},
         "in use by another program",
         "close the other program"},
        {"no engine", {isc_unavailable}, "engine is missing", "install the kiosk again"},
        {"anything else", {isc_io_error}, "cannot be opened", "the kiosk's log says why"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = DatabaseOpenMessage(fb::Error("engine words", c.codes));
        EXPECT_TRUE(shown.contains(c.wrong)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.toDo)) << shown.toStdString();
        EXPECT_FALSE(shown.contains("engine words"));
    }
}

// With the kiosk database removed, create() shows one error and no splash line. Its start failure
// begins with the database path and then gives the cause, and DBChecks still answers 0.
TEST_F(DataModuleTest, MissingKioskDatabaseIsReportedAndStops) {
    QFile::remove(db.kioskPath());
    auto dm = create();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(splashLines.isEmpty());
    ASSERT_FALSE(startFailures.isEmpty());
    EXPECT_TRUE(startFailures[0].startsWith(
        QStringLiteral("Cannot start: the kiosk database %1 cannot be opened: ")
            .arg(db.kioskPath())))
        << startFailures[0].toStdString();
    EXPECT_EQ(dm->DBChecks(), 0);
}

}  // namespace
