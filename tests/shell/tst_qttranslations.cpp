// Qt's own windows speak Turkish once the start-up has installed Qt's Turkish catalogue.
#include "qttranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TestQtTranslations : public QObject
{
    Q_OBJECT
private slots:
    void standardButtonsAndDialogsAreTurkish()
    {
        QVERIFY(installQtTranslations(*qApp));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok);
        // Mnemonic markers aside: some platforms underline a letter, others do not.
        auto text = [](QAbstractButton* button) { return button->text().remove(u'&'); };
        QCOMPARE(text(box.button(QMessageBox::Ok)), QStringLiteral("Tamam"));
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QCOMPARE(text(buttons.button(QDialogButtonBox::Cancel)), QStringLiteral("İptal"));
        QCOMPARE(text(buttons.button(QDialogButtonBox::Save)), QStringLiteral("Kaydet"));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
