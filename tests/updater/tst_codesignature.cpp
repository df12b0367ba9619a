#include "certificatefingerprint.h"
#include "codesignature.h"
#include "updatertestsupport.h"

#include <QTest>

Q_DECLARE_METATYPE(CodeSignature::Verdict)

// The program files of a release as the tests' build signed them (sign-fixtures.sh): only the
// one signed over its own bytes by the certificate Update.ini names is accepted. Under Wine the
// test authority is no trusted root, as a distributor's own authority would not be on a
// dealer's PC: the pinned certificate decides.
class CodeSignatureTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheDistributorsSignatureOfTheBytesPasses_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<CodeSignature::Verdict>("verdict");

        QTest::newRow("signed by the distributor") << "good.exe"
                                                   << "signer.pem" << CodeSignature::Verdict::Accepted;
        QTest::newRow("one byte changed after signing") << "altered.exe"
                                                        << "signer.pem" << CodeSignature::Verdict::Altered;
        QTest::newRow("signed by another certificate") << "other.exe"
                                                       << "signer.pem" << CodeSignature::Verdict::OtherSigner;
        QTest::newRow("not signed") << "unsigned.exe"
                                    << "signer.pem" << CodeSignature::Verdict::Unsigned;
        QTest::newRow("Update.ini names the other certificate")
            << "good.exe"
            << "other.pem" << CodeSignature::Verdict::OtherSigner;
        QTest::newRow("Update.ini names both during a change of certificate")
            << "good.exe"
            << "other.pem,signer.der" << CodeSignature::Verdict::Accepted;
        QTest::newRow("Update.ini names none") << "good.exe"
                                               << "" << CodeSignature::Verdict::OtherSigner;
    }

    void onlyTheDistributorsSignatureOfTheBytesPasses()
    {
        QFETCH(QString, file);
        QFETCH(QString, accepted);
        QFETCH(CodeSignature::Verdict, verdict);
        QVERIFY(CodeSignature::isChecked());
        QList<QByteArray> signers;
        for (const QString& certificate : accepted.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            signers.append(fingerprintOfFixture(certificate));
            QCOMPARE(signers.last().size(), CertificateFingerprint::bytes);
        }
        const CodeSignature::Result result = CodeSignature::verify(signedFixture(file), signers);
        QVERIFY2(result.verdict == verdict, qPrintable(result.detail));
    }

    // The PEM and the DER of one certificate name it alike, as the release tooling may hand over
    // either.
    void pemAndDerHaveOneFingerprint()
    {
        QCOMPARE(fingerprintOfFixture("signer.pem"), fingerprintOfFixture("signer.der"));
        QVERIFY(fingerprintOfFixture("signer.pem") != fingerprintOfFixture("other.pem"));
    }
};

QTEST_GUILESS_MAIN(CodeSignatureTest)
#include "tst_codesignature.moc"
