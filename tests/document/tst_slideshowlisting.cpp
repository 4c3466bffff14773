// The slideshows of a slideshows folder as the slideshow list shows them.
#include "document/SlideshowListing.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <unistd.h>

// Each slot builds files in a QTemporaryDir and checks the entries and the unreadable flag that
// ListSlideshows returns.
class SlideshowListingTest : public QObject {
    Q_OBJECT

private slots:
    void listsSavedAndExportedSlideshows_data();
    void listsSavedAndExportedSlideshows();
    void missingOrEmptyFolderListsNothing_data();
    void missingOrEmptyFolderListsNothing();
    void namesThatAreNotValidUtf8AreLeftOut();
    void unreadableFolderIsReported();
};

// Each row: the files and folders made in the slideshows folder ("Trip/Trip.ssh" makes
// the folder Trip with a file in it), and the entries expected in order.
void SlideshowListingTest::listsSavedAndExportedSlideshows_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("entries");
    // Misc/other.ssh is expected to be left out because its file is not named after its folder,
    // and notes.txt because it lacks the extension; Trip/Trip.ssh is shown with " (exp)".
    QTest::newRow("saved, any case, and exported")
        << QStringList{"Holiday.ssh", "Garden.SSH", "Trip/Trip.ssh", "Misc/other.ssh", "notes.txt"}
        << QStringList{"Garden", "Holiday", "Trip (exp)"};
    QTest::newRow("sorted without regard to case")
        << QStringList{"beach.ssh", "Alps.ssh", "cats.ssh", "Beach2.ssh"}
        << QStringList{"Alps", "beach", "Beach2", "cats"};
    // A saved slideshow and an export of the same name are both listed, as two entries.
    QTest::newRow("saved beside its export")
        << QStringList{"Trip.ssh", "Trip/Trip.ssh"} << QStringList{"Trip", "Trip (exp)"};
    // ".ssh" alone has no name before the extension, and names starting with a dot are hidden, so
    // only Shown is listed.
    QTest::newRow("name of the extension alone and hidden files")
        << QStringList{".ssh", ".hidden.ssh", "Shown.ssh"} << QStringList{"Shown"};
    // A hidden folder is not taken as an export, even when it holds a file with the extension.
    QTest::newRow("slideshows kept in a home folder")
        << QStringList{".ssh/config", ".config/x.ssh", "Holiday.ssh"} << QStringList{"Holiday"};
    // "  .ssh" has a name of spaces only and is expected to be left out, while "#" inside a name
    // is kept.
    QTest::newRow("hash and spaces open like any name")
        << QStringList{"Party #2.ssh", "  .ssh", "Best of #3/Best of #3.ssh"}
        << QStringList{"Best of #3 (exp)", "Party #2"};
    // These names contain "..", a backslash or an export ending, which the name rules would refuse
    // or misread when the entry is opened, so none of them is listed.
    QTest::newRow("names the program could not open again")
        << QStringList{"a..b.ssh", "back\\slash.ssh", "Copy (exp).ssh", "Real.ssh"}
        << QStringList{"Real"};
    // Entries with the extension that are folders, not files, are never listed.
    QTest::newRow("a folder named like a slideshow file")
        << QStringList{"Folder.ssh/inside.jpg", "Folder/Folder.ssh/x"} << QStringList{};
}

void SlideshowListingTest::listsSavedAndExportedSlideshows() {
    QFETCH(QStringList, paths);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& path : paths) {
        const QString full = dir.filePath(path);
        // Makes the parent folder that paths like "Trip/Trip.ssh" need; for plain names this is
        // the temporary folder itself.
        QVERIFY(QDir().mkpath(QFileInfo(full).path()));
        // Every file gets the same bytes, so the rows differ only by names.
        QVERIFY(WriteBytes(full, "2\r\n9,3,3\r\n\r\n"));
    }
    const SlideshowListing listing = ListSlideshows(dir.path());
    QCOMPARE(listing.entries, entries);
    QVERIFY(!listing.unreadable);
}

void SlideshowListingTest::missingOrEmptyFolderListsNothing_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty folder") << "";
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("no folder set") << QString();
}

void SlideshowListingTest::missingOrEmptyFolderListsNothing() {
    QFETCH(QString, folder);
    QTemporaryDir dir;
    // A null folder, for "no folder set", is kept apart from "", which names the existing, empty
    // temporary folder.
    const QString path = folder.isNull() ? QString() : dir.filePath(folder);
    const SlideshowListing listing = ListSlideshows(path);
    QVERIFY(listing.entries.isEmpty());
    QVERIFY(!listing.unreadable);
}

void SlideshowListingTest::namesThatAreNotValidUtf8AreLeftOut() {
    QTemporaryDir dir;
    // Written with the bytes themselves: no QString names this file.
    const QByteArray odd = QFile::encodeName(dir.path()) + "/caf\xe9.ssh";
    // The name holds a byte that is not valid UTF-8, so it is written through std::ofstream with
    // the raw bytes.
    std::ofstream(odd.constData()) << "2\r\n9,3,3\r\n\r\n";
    QVERIFY(WriteBytes(dir.filePath("café.ssh"), "2\r\n9,3,3\r\n\r\n"));
    const QStringList entries = ListSlideshows(dir.path()).entries;
    // The odd file is removed with the same raw bytes before the comparison, so it is gone even
    // when the check fails.
    QCOMPARE(::unlink(odd.constData()), 0);
    QCOMPARE(entries, QStringList{QStringLiteral("café")});
}

void SlideshowListingTest::unreadableFolderIsReported() {
    // The superuser bypasses the permission bits, so the folder below could not be made
    // unreadable.
    if (geteuid() == 0)
        QSKIP("the superuser reads every folder");
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath("Holiday.ssh"), "2\r\n9,3,3\r\n\r\n"));
    // Write-only for the owner removes read and search permission, so the listing cannot read the
    // folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::WriteOwner));
    const SlideshowListing listing = ListSlideshows(dir.path());
    // Permissions are restored before any check, so a failing check still leaves a folder that
    // QTemporaryDir can delete.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(listing.entries.isEmpty());
    QVERIFY(listing.unreadable);
}

QTEST_GUILESS_MAIN(SlideshowListingTest)
#include "tst_slideshowlisting.moc"
