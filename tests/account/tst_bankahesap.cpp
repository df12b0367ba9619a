// The bank accounts dialog on a stand-in: every row of VW_BANKA_KART under the five captions,
// read again on every showing, and the two copies to the clipboard exactly as stored.
#include "bankahesap.h"
#include "datagrid.h"
#include "standinsession.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

class TestBankaHesap : public QObject
{
    Q_OBJECT
private:
    // Declared before the dialog, so it is destroyed after it.
    std::unique_ptr<StandInSession> s;
    std::unique_ptr<TBankaHesap> dialog;

    void showAgain()
    {
        // show() on a visible widget does nothing, so the dialog is hidden first to get a real new
        // showing, which reads the table again.
        dialog->hide();
        dialog->show();
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<StandInSession>();
        s->exec("DELETE FROM BANKA_KART");
        s->exec("INSERT INTO BANKA_KART (BANKA_ADI, HESAP_NO, DOVIZ_KODU, SUBE_KODU, SUBE_ADI) VALUES "
                "('ZİRAAT BANKASI', 'TR12 0001 0002 3456 7890 1234 56', 'TL', '0123', 'KARAKÖY'), "
                "('GARANTİ BBVA', 'TR98 0006 2000 0000 0000 0000 01', 'USD', NULL, 'MERKEZ')");
        dialog = std::make_unique<TBankaHesap>();
        dialog->show();
    }

    void listsEveryAccountUnderItsCaptions()
    {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Banka Hesap"));
        QCOMPARE(dialog->size(), QSize(802, 157));
        DataGrid* grid = dialog->grid();
        QStringList captions;
        for (const GridColumn& column : grid->columns())
            captions << column.captionText();
        QCOMPARE(captions,
                 (QStringList{"Banka Adı", "Hesap No / Iban", "Hesap Döviz Tipi", "Şube Kodu", "Şube Adı"}));
        QCOMPARE(grid->rowCount(), 2);
        QStringList menu;
        for (QAction* action : grid->cellContextMenu()->actions())
            menu << action->text();
        QCOMPARE(menu, (QStringList{"Hesap No / Iban Kopyala", "Şube Kodu Kopyala"}));

        // Each showing reads the accounts again.
        s->exec("INSERT INTO BANKA_KART (BANKA_ADI, HESAP_NO) VALUES ('İŞ BANKASI', 'TR00')");
        showAgain();
        QCOMPARE(grid->rowCount(), 3);
        // Puts the table back to two rows, because the next test addresses them by position.
        s->exec("DELETE FROM BANKA_KART WHERE BANKA_ADI='İŞ BANKASI'");
        showAgain();
    }

    void copiesTheCurrentRowExactlyAsStored()
    {
        dialog->BankaQ->setCurrentRow(0);
        dialog->grid()->cellContextMenu()->actions().at(0)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("TR12 0001 0002 3456 7890 1234 56"));
        dialog->grid()->cellContextMenu()->actions().at(1)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0123"));
        // A null branch code copies as empty text.
        dialog->BankaQ->setCurrentRow(1);
        dialog->grid()->cellContextMenu()->actions().at(1)->trigger();
        // QCOMPARE treats a null and an empty QString as equal, so either one passes.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void emptyListCopiesEmptyText()
    {
        s->exec("DELETE FROM BANKA_KART");
        showAgain();
        QCOMPARE(dialog->grid()->rowCount(), 0);
        // Known text goes in first, so an empty clipboard afterwards proves that the copy replaced
        // it and did not just do nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
        dialog->grid()->cellContextMenu()->actions().at(0)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }
};

QTEST_MAIN(TestBankaHesap)
#include "tst_bankahesap.moc"
