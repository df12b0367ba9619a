#include "certificatefingerprint.h"
#include "releasemanifest.h"
#include "signatureverifier.h"
#include "signingtool.h"
#include "updatersettings.h"
#include "updatertestsupport.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

class SignatureTest : public QObject
{
    Q_OBJECT

private:
    TestKeys m_keys;

private slots:
    void initTestCase() { m_keys = TestKeys::make(); }

    void verifierAcceptsOnlyTheDistributorsSignatureOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("accepted");

        const QByteArray file = "release 2.73";
        const QByteArray good = SigningTool::sign(file, m_keys.secretKey);
        QByteArray flipped = good;
        // Changes one bit and keeps the length, so a length check alone cannot refuse this
        // signature. Writing detaches the copy, and good stays as it was.
        flipped[10] = static_cast<char>(flipped[10] ^ 0x01);
        QByteArray tampered = file;
        tampered[0] = 'R';

        QTest::newRow("good") << m_keys.publicKey << file << good << true;
        QTest::newRow("file changed") << m_keys.publicKey << tampered << good << false;
        QTest::newRow("signature changed") << m_keys.publicKey << file << flipped << false;
        QTest::newRow("other key") << TestKeys::make().publicKey << file << good << false;
        QTest::newRow("short signature") << m_keys.publicKey << file << good.left(63) << false;
        // An empty key must lead to a refusal, not to a skipped check.
        QTest::newRow("no key") << QByteArray() << file << good << false;
        // Empty data is no error in itself: it is accepted when the signature was made for empty
        // data.
        QTest::newRow("empty file, its signature")
            << m_keys.publicKey << QByteArray() << SigningTool::sign({}, m_keys.secretKey) << true;
    }

    void verifierAcceptsOnlyTheDistributorsSignatureOfTheFile()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, signature);
        QFETCH(bool, accepted);
        QCOMPARE(SignatureVerifier(key).verify(data, signature), accepted);
    }

    void settingsBesideTheUpdater()
    {
        QTemporaryDir folder;
        const ReleaseNumber installed = *ReleaseNumber::parse("2.72");
        QVERIFY(
            writeAll(folder.filePath("Update.ini"), UpdaterSettings::fileText(m_keys.publicKey, installed)));
        UpdaterSettings settings = UpdaterSettings::load(folder.path());
        QCOMPARE(settings.publicKey(), m_keys.publicKey);
        // With value_or a missing release shows up as a failed comparison instead of an empty
        // optional being dereferenced.
        QCOMPARE(settings.installedRelease().value_or(ReleaseNumber()).text(), QStringLiteral("2.72"));

        // After an update the file names the new release and still holds the key.
        QVERIFY(UpdaterSettings::recordInstalledRelease(folder.path(), *ReleaseNumber::parse("2.73")));
        settings = UpdaterSettings::load(folder.path());
        QCOMPARE(settings.installedRelease().value_or(ReleaseNumber()).text(), QStringLiteral("2.73"));
        QCOMPARE(settings.publicKey(), m_keys.publicKey);

        // Both entries are present but unusable, the release because of its comma. Each must load
        // as unset, just like a missing entry.
        QVERIFY(writeAll(folder.filePath("Update.ini"),
                         "[Signature]\nPublicKey=c2hvcnQ=\n[Release]\nInstalled=2,72\n"));
        settings = UpdaterSettings::load(folder.path());
        QVERIFY(settings.publicKey().isEmpty());
        QVERIFY(!settings.installedRelease());
        QVERIFY(QFile::remove(folder.filePath("Update.ini")));
        // A missing file gives settings without a key, which the verifier then refuses.
        QVERIFY(UpdaterSettings::load(folder.path()).publicKey().isEmpty());
    }

    // How Update.ini names the code-signing certificate: what a certificate viewer prints is
    // taken, anything else names nothing rather than something else.
    void certificateFingerprintsAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        const QString hex = QString::fromLatin1(QByteArray(32, '\xab').toHex());
        QString colons = hex.toUpper();
        for (int at = colons.size() - 2; at > 0; at -= 2)
            colons.insert(at, QLatin1Char(':'));
        QTest::newRow("64 digits") << hex << 1;
        QTest::newRow("upper case with colons") << colons << 1;
        QTest::newRow("two during a change of certificate") << hex + ", " + colons << 2;
        QTest::newRow("none") << QString() << 0;
        QTest::newRow("one digit short") << hex.left(63) << 0;
        QTest::newRow("one digit more") << hex + "a" << 0;
        QTest::newRow("not hexadecimal") << hex.left(62) + "zz" << 0;
        QTest::newRow("a good one beside a bad one") << hex + "," + hex.left(10) << 0;
        QTest::newRow("SHA-1 length") << hex.left(40) << 0;
    }

    void certificateFingerprintsAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        const QList<QByteArray> fingerprints = CertificateFingerprint::listFromText(text);
        QCOMPARE(fingerprints.size(), count);
        for (const QByteArray& fingerprint : fingerprints)
            QCOMPARE(fingerprint, QByteArray(32, '\xab'));
    }

    // The settings file names the certificate as update-sign prints it, and reads it back.
    void settingsNameTheCodeSigningCertificate()
    {
        QTemporaryDir folder;
        const QByteArray fingerprint(32, '\x5c');
        QVERIFY(writeAll(
            folder.filePath("Update.ini"),
            UpdaterSettings::fileText(m_keys.publicKey, *ReleaseNumber::parse("2.72"), fingerprint)));
        QCOMPARE(UpdaterSettings::load(folder.path()).codeSigningCertificates(),
                 QList<QByteArray>{fingerprint});
        QVERIFY(UpdaterSettings::recordInstalledRelease(folder.path(), *ReleaseNumber::parse("2.73")));
        QCOMPARE(UpdaterSettings::load(folder.path()).codeSigningCertificates(),
                 QList<QByteArray>{fingerprint});
    }

    // A certificate file is read as PEM or DER alike; a file that holds none is refused.
    void certificateFilePemOrDer()
    {
        QTemporaryDir folder;
        // The outer SEQUENCE of a certificate, with a long-form length that spans the rest.
        QByteArray der = QByteArray::fromHex("308200c8") + QByteArray(200, '\x02');
        const QByteArray pem =
            "-----BEGIN CERTIFICATE-----\n" + der.toBase64() + "\n-----END CERTIFICATE-----\n";
        QVERIFY(writeAll(folder.filePath("signer.der"), der));
        QVERIFY(writeAll(folder.filePath("signer.pem"), pem));
        QVERIFY(writeAll(folder.filePath("cut.der"), der.left(100)));
        QVERIFY(writeAll(folder.filePath("key.pem"),
                         "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"));
        QString error;
        const QByteArray expected = QCryptographicHash::hash(der, QCryptographicHash::Sha256);
        QCOMPARE(CertificateFingerprint::ofCertificateFile(folder.filePath("signer.der"), &error), expected);
        QCOMPARE(CertificateFingerprint::ofCertificateFile(folder.filePath("signer.pem"), &error), expected);
        for (const char* refused : {"cut.der", "key.pem", "missing.pem"}) {
            error.clear();
            QVERIFY(CertificateFingerprint::ofCertificateFile(folder.filePath(refused), &error).isEmpty());
            QVERIFY(!error.isEmpty());
        }
    }

    void releaseNumbersCompareAsDecimals_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::newRow("third decimal") << "2.72"
                                       << "2.721";
        // Read as separate whole numbers, 72 would be above 8. Read as decimals, 2.72 is below
        // 2.80.
        QTest::newRow("fewer decimals, larger number") << "2.72"
                                                       << "2.8";
        QTest::newRow("whole numbers") << "2.99"
                                       << "3";
        // Compared as text, "10.0" would come before "9.5".
        QTest::newRow("ten after nine") << "9.5"
                                        << "10.0";
    }

    void releaseNumbersCompareAsDecimals()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        QVERIFY(*ReleaseNumber::parse(older) < *ReleaseNumber::parse(newer));
        QVERIFY(*ReleaseNumber::parse(newer) > *ReleaseNumber::parse(older));
        // Trailing zeros carry no value, so both spellings must count as the same release and
        // neither as an update of the other.
        QVERIFY(*ReleaseNumber::parse("2.7") == *ReleaseNumber::parse("2.70"));
        // Digits must stand on both sides of a single point, with no sign, letter or exponent.
        // Seven decimals are refused too, while a whole number such as "3" above is accepted.
        for (const char* wrong : {"", "2,73", "v2.73", "2.", ".5", "2.1234567", "1e3", "-2.73", "2.73.1"})
            QVERIFY2(!ReleaseNumber::parse(wrong), wrong);
    }

    void manifestReadsOnlyWhatUpdateSignWrites_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");

        // Has the form of a hash without belonging to any file: parsing checks the form only, and
        // describes() compares the content.
        const QByteArray hash = QByteArray(64, 'a');
        QTest::newRow("as written") << TestKeys::manifestOf("B2BClient.exe", "2.73", "file") << true;
        // The order of the lines is free and either line ending is accepted.
        QTest::newRow("other order, CR LF")
            << "sha256=" + hash + "\r\nsize=4\r\nrelease=2.73\r\nprogram=B2BClient.exe\r\n"
            << true;
        QTest::newRow("no release") << "program=B2BClient\nsize=4\nsha256=" + hash + "\n" << false;
        // A repeated entry is refused, so it never has to be decided which of two releases counts.
        QTest::newRow("release twice")
            << "program=B2BClient\nrelease=2.73\nrelease=9\nsize=4\nsha256=" + hash + "\n"
            << false;
        QTest::newRow("unknown line")
            << "program=B2BClient\nrelease=2.73\nsize=4\nsha256=" + hash + "\nurl=x\n"
            << false;
        // The program must be a plain file name, so that a manifest cannot point outside the
        // program's folder.
        QTest::newRow("program in a folder")
            << "program=../B2BClient\nrelease=2.73\nsize=4\nsha256=" + hash + "\n"
            << false;
        // A name that ends in a carriage return would lose it when the manifest is written again.
        QTest::newRow("control character in the program")
            << "program=B2BClient\r\r\nrelease=2.73\nsize=4\nsha256=" + hash + "\n"
            << false;
        QTest::newRow("short hash") << QByteArray("program=B2BClient\nrelease=2.73\nsize=4\nsha256=abcd\n")
                                    << false;
        // The length of 64 is right, so this row reaches the check of the digits.
        QTest::newRow("hash not hexadecimal")
            << "program=B2BClient\nrelease=2.73\nsize=4\nsha256=" + QByteArray(64, 'g') + "\n"
            << false;
        QTest::newRow("negative size") << "program=B2BClient\nrelease=2.73\nsize=-4\nsha256=" + hash + "\n"
                                       << false;
        QTest::newRow("release with a comma")
            << "program=B2BClient\nrelease=2,73\nsize=4\nsha256=" + hash + "\n"
            << false;
    }

    void manifestReadsOnlyWhatUpdateSignWrites()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        const std::optional<ReleaseManifest> manifest = ReleaseManifest::parse(text);
        QCOMPARE(manifest.has_value(), readable);
        // Both readable rows describe the same program, release and size, so they share these
        // expected values. The size 4 is the length of "file". A new readable row must keep to
        // them.
        if (readable) {
            QCOMPARE(manifest->programName(), QStringLiteral("B2BClient.exe"));
            QVERIFY(manifest->isFor(QStringLiteral("b2bclient.EXE")));
            QCOMPARE(manifest->release().text(), QStringLiteral("2.73"));
            QCOMPARE(manifest->size(), 4);
        }
    }

    void manifestDescribesOnlyItsFile()
    {
        const ReleaseManifest manifest =
            *ReleaseManifest::parse(TestKeys::manifestOf("B2BClient", "2.73", "file"));
        QVERIFY(manifest.describes("file"));
        // Also four bytes long, so only the hash can tell it from the signed file. The next one is
        // five bytes long.
        QVERIFY(!manifest.describes("File"));
        QVERIFY(!manifest.describes("file "));
        QVERIFY(!manifest.isFor(QStringLiteral("Update")));
    }

    // The distributor's round trip: make a key, sign a release, check it as the updater will.
    void signingToolRoundTrip()
    {
        QTemporaryDir folder;
        const QString keyFile = folder.filePath("update-sign.key");
        QString publicKey;
        QString error;
        QVERIFY2(SigningTool::generateKey(keyFile, &publicKey, &error), qPrintable(error));
#ifndef Q_OS_WIN
        // Windows keeps a file's rights in NTFS, which Qt does not read.
        QCOMPARE(QFile::permissions(keyFile) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
#endif
        QVERIFY(!SigningTool::generateKey(keyFile, &publicKey, &error));
        QCOMPARE(SigningTool::publicKeyOf(keyFile, &error).toBase64(), publicKey.toLatin1());

        const QString release = folder.filePath("B2BClient");
        QVERIFY(writeAll(release, "NEW RELEASE"));
        QVERIFY2(SigningTool::signRelease(release, *ReleaseNumber::parse("2.73"), keyFile, &error),
                 qPrintable(error));
        QString summary;
        QVERIFY2(SigningTool::verifyRelease(release, publicKey, &summary, &error), qPrintable(error));
        QCOMPARE(summary, QStringLiteral("B2BClient release 2.73"));

        // The signature covers the manifest, which binds the program, the release and the file.
        const QByteArray manifestText = readAll(release + ".manifest");
        QCOMPARE(manifestText, TestKeys::manifestOf("B2BClient", "2.73", "NEW RELEASE"));
        const QByteArray signature = SignatureVerifier::decodeSignature(readAll(release + ".sig"));
        QVERIFY(
            SignatureVerifier(SignatureVerifier::decodePublicKey(publicKey)).verify(manifestText, signature));

        QVERIFY(writeAll(release, "NEW RELEASE, CHANGED"));
        QVERIFY(!SigningTool::verifyRelease(release, publicKey, &summary, &error));
        QVERIFY(writeAll(release, "NEW RELEASE"));
        QVERIFY(writeAll(release + ".manifest", TestKeys::manifestOf("B2BClient", "2.74", "NEW RELEASE")));
        QVERIFY(!SigningTool::verifyRelease(release, publicKey, &summary, &error));
    }
};

QTEST_GUILESS_MAIN(SignatureTest)
#include "tst_signature.moc"
