#include "signatureverifier.h"
#include "signingtool.h"
#include "updatersettings.h"
#include "updatertestsupport.h"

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
        flipped[10] = static_cast<char>(flipped[10] ^ 0x01);
        QByteArray tampered = file;
        tampered[0] = 'R';

        QTest::newRow("good") << m_keys.publicKey << file << good << true;
        QTest::newRow("file changed") << m_keys.publicKey << tampered << good << false;
        QTest::newRow("signature changed") << m_keys.publicKey << file << flipped << false;
        QTest::newRow("other key") << TestKeys::make().publicKey << file << good << false;
        QTest::newRow("short signature") << m_keys.publicKey << file << good.left(63) << false;
        QTest::newRow("no key") << QByteArray() << file << good << false;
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

    void settingsReadThePublicKeyBesideTheUpdater()
    {
        QTemporaryDir folder;
        QVERIFY(writeAll(folder.filePath("Update.ini"),
                         "[Signature]\nPublicKey=" + m_keys.publicKey.toBase64() + "\n"));
        QCOMPARE(UpdaterSettings::load(folder.path()).publicKey(), m_keys.publicKey);

        QVERIFY(writeAll(folder.filePath("Update.ini"), "[Signature]\nPublicKey=c2hvcnQ=\n"));
        QVERIFY(UpdaterSettings::load(folder.path()).publicKey().isEmpty());
        QVERIFY(QFile::remove(folder.filePath("Update.ini")));
        QVERIFY(UpdaterSettings::load(folder.path()).publicKey().isEmpty());
    }

    // The distributor's round trip: make a key, sign a release, check it as the updater will.
    void signingToolRoundTrip()
    {
        QTemporaryDir folder;
        const QString keyFile = folder.filePath("update-sign.key");
        QString publicKey;
        QString error;
        QVERIFY2(SigningTool::generateKey(keyFile, &publicKey, &error), qPrintable(error));
        QCOMPARE(QFile::permissions(keyFile) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(!SigningTool::generateKey(keyFile, &publicKey, &error));

        const QString release = folder.filePath("B2BClient");
        QVERIFY(writeAll(release, "NEW RELEASE"));
        QString signaturePath;
        QVERIFY2(SigningTool::signFile(release, keyFile, &signaturePath, &error), qPrintable(error));
        QCOMPARE(signaturePath, release + ".sig");
        QVERIFY2(SigningTool::verifyFile(release, publicKey, &error), qPrintable(error));

        const QByteArray signature = SignatureVerifier::decodeSignature(readAll(signaturePath));
        QVERIFY(SignatureVerifier(SignatureVerifier::decodePublicKey(publicKey))
                    .verify("NEW RELEASE", signature));

        QVERIFY(writeAll(release, "NEW RELEASE, CHANGED"));
        QVERIFY(!SigningTool::verifyFile(release, publicKey, &error));
    }
};

QTEST_GUILESS_MAIN(SignatureTest)
#include "tst_signature.moc"
