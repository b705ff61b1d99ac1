/*
 * Checks the kiosk's file helpers: folder slashes, FindFiles with its masks, age limit and result
 * list, EmptyFolder, and IsFileInUse. Each test works in its own temporary folder, which touch
 * fills with empty files. Some of those files are given a modification time so that the age limit
 * can tell them apart.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/file.h>
#include <unistd.h>

#include "app/uFiles.h"
#include "app/uText.h"
#include "support/DatabaseHolder.h"
#include "support/FileHolder.h"

namespace {

// The default time is invalid, so the file keeps its time of creation. The parent folders are made
// first, so any relative path can be touched.
void touch(const QString& fileName, const QDateTime& written = {}) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    if (written.isValid()) file.setFileTime(written, QFileDevice::FileModificationTime);
}

// ---- Files and folders ---------------------------------------------------------------------

class FolderTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return dir.filePath(relative); }
    QTemporaryDir dir;
};

TEST_F(FolderTest, IncludeSlashAddsOneSlashAndMakesTheFolder) {
    EXPECT_EQ(IncludeSlash("data"), "data/");
    EXPECT_EQ(IncludeSlash("data/"), "data/");
    EXPECT_EQ(IncludeSlash(path("a/b/c"), true), path("a/b/c") + "/");
    EXPECT_TRUE(QFileInfo(path("a/b/c")).isDir());
}

class FindFilesTest : public FolderTest {
protected:
    // One old file with an upper-case extension, two recent ones at the top, and one recent JSON
    // file a level down that only a subfolder search finds.
    void SetUp() override {
        touch(path("import/b.PNG"), old);
        touch(path("import/a.json"), recent);
        touch(path("import/c.txt"), recent);
        touch(path("import/sub/d.json"), recent);
    }
    const QDateTime old{QDate(2020, 1, 1), QTime(8, 0)};
    const QDateTime recent{QDate(2024, 5, 1), QTime(8, 0)};
};

// The third argument searches subfolders and the fifth clears the list first, so "stale" is gone.
// Matches come mask by mask, JSON before PNG, and b.PNG matches *.png.
TEST_F(FindFilesTest, MasksAreTakenInTurnWithoutRegardToCase) {
    QStringList list{"stale"};
    EXPECT_EQ(FindFiles(path("import"), "*.json;*.png", false, 0, true, &list), 2);
    EXPECT_EQ(list, QStringList({path("import/a.json"), path("import/b.PNG")}));

    EXPECT_EQ(FindFiles(path("import/"), "*.*", false, 0, true, &list), 3);
    // Not cleared this time: the three names from "*.*" stay, and the two JSON files, one of them
    // from sub, follow them.
    EXPECT_EQ(FindFiles(path("import"), "*.json", true, 0, false, &list), 2);
    EXPECT_EQ(list.size(), 5);  // appended without clearing
    EXPECT_TRUE(list.endsWith(path("import/a.json")));
    EXPECT_TRUE(list.contains(path("import/sub/d.json")));
}

TEST_F(FindFilesTest, NewerThanListsRecentFilesWithTheirTimes) {
    QStringList list;
    // A limit of -1 still counts the three matches but lists none of them.
    EXPECT_EQ(FindFiles(path("import"), "*.json;*.png", true, -1, true, &list), 3);
    EXPECT_TRUE(list.isEmpty());

    const double since = DateTimeToDayNumber(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    // The count covers both matches, but only files written after the limit are listed. Each
    // listed name carries "?" and its time as a day number.
    EXPECT_EQ(FindFiles(path("import"), "*.json;*.png", false, since, true, &list), 2);
    EXPECT_EQ(list,
              QStringList({path("import/a.json") + "?" + FloatText(DateTimeToDayNumber(recent))}));
    EXPECT_EQ(FindFiles(path("import"), "*.json", false, 0, true, nullptr), 1);
}

TEST_F(FindFilesTest, MissingFolderIsCreated) {
    EXPECT_EQ(FindFiles(path("new/Import"), "*.json", false, 0, true, nullptr), 0);
    EXPECT_TRUE(QFileInfo(path("new/Import")).isDir());
}

// With true, files go, hidden ones too, while the subfolder and the link stay. With false, those
// go as well; the link is removed as itself, so the folder it points to keeps its file. A missing
// folder is made.
TEST_F(FolderTest, EmptyFolderDeletesFilesAndOptionallySubfolders) {
    touch(path("f/a.txt"));
    touch(path("f/.hidden"));
    touch(path("f/sub/b.txt"));
    touch(path("outside/keep.txt"));
    ASSERT_TRUE(QFile::link(path("outside"), path("f/link")));

    EmptyFolder(path("f"), true);
    EXPECT_EQ(QDir(path("f")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"link", "sub"}));
    EXPECT_TRUE(QFile::exists(path("f/sub/b.txt")));

    EmptyFolder(path("f"), false);
    EXPECT_TRUE(QDir(path("f")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QFile::exists(path("outside/keep.txt")));  // a link is not followed

    EmptyFolder(path("g"), false);
    EXPECT_TRUE(QFileInfo(path("g")).isDir());
}

// ---- Files in use --------------------------------------------------------------------------

TEST_F(FolderTest, FileIsInUseWhileAnotherProcessHoldsItOpen) {
    // A missing file and a folder are not in use. A file counts as in use only while the
    // FileHolder keeps it open.
    const QString file = path("kiosk.fdb");
    touch(file);
    EXPECT_FALSE(IsFileInUse(path("missing.fdb")));
    EXPECT_FALSE(IsFileInUse(dir.path()));
    EXPECT_FALSE(IsFileInUse(file));
    {
        const FileHolder holder(file);
        EXPECT_TRUE(IsFileInUse(file));
    }
    EXPECT_FALSE(IsFileInUse(file));
}

// An flock lock belongs to its open file, so a second descriptor in the same process is refused
// while the first holds the lock. That refusal shows IsFileInUse left the first lock in place.
TEST_F(FolderTest, OwnDescriptorsAndLocksDoNotCount) {
    const QString file = path("kiosk.fdb");
    touch(file);
    QFile open(file);
    ASSERT_TRUE(open.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(open.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(IsFileInUse(file));
    // The test's own probe must not have dropped our lock.
    QFile other(file);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_NE(::flock(other.handle(), LOCK_EX | LOCK_NB), 0);
}

TEST_F(FolderTest, DatabaseAttachedByAnotherProcessIsInUse) {
    if (const QString reason = DatabaseHolder::whyNone(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const QString database = path("attached.fdb");
    const DatabaseHolder engine(database, true);
    EXPECT_TRUE(IsFileInUse(database));
}

}  // namespace
