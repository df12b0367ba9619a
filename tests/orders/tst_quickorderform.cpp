// "Hızlı Sipariş" on a stand-in, driven as a dealer drives it: a list typed into the editor, files
// of every kind opened (and files that are not what their names say), the preview, "Sepete Ekle",
// the caption of the basket command and the lines left over.
#include "basket.h"
#include "compoundfile.h"
#include "cutheadings.h"
#include "exampleproduct.h"
#include "hosttools.h"
#include "quickorderform.h"
#include "quickordermodel.h"
#include "recordingshellservices.h"
#include "scriptedmessageservice.h"
#include "standinsession.h"
#include "xlsworkbook.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using State = QuickOrderLine::State;

class TestQuickOrderForm : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<StandInSession> s;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<RecordingShellServices> main;
    std::unique_ptr<TQuickOrderForm> form;
    QTemporaryDir dir;
    int customer = 0;

    // Returns the full path, ready for openFile(). The local QFile closes on return, so its buffer
    // is flushed before the file is read. A failed open or a short write ends the whole program
    // through qFatal(), since no test could go on without its input.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return file.fileName();
    }
    // An .xlsx written by python3-openpyxl: headings, a text code, a number quantity.
    QString openpyxlWorkbook(const QString& name)
    {
        const QString path = dir.filePath(name);
        QProcess python;
        // With -c the next argument arrives as sys.argv[1], here the path to save to. The two
        // append() calls fill rows 1 and 2 and the cell writes fill row 4, so row 3 stays blank;
        // files() checks that the blank row is skipped but still counted.
        python.start("/usr/bin/python3", {"-c",
                                          "import sys, openpyxl\n"
                                          "book = openpyxl.Workbook()\n"
                                          "sheet = book.active\n"
                                          "sheet.append(['Açıklama', 'Ürün Kodu', 'Miktar'])\n"
                                          "sheet.append(['ön balata', 'tst-118', 3])\n"
                                          "sheet['B4'] = 'YOK-ŞİŞ'\n"
                                          "sheet['C4'] = 1\n"
                                          "book.save(sys.argv[1])\n",
                                          path});
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            qFatal("openpyxl: %s", python.readAllStandardError().constData());
        return path;
    }
    QString basketQuantity()
    {
        return s
            ->scalar("SELECT MIKTAR FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S",
                     {{"C", customer}, {"S", ExampleProduct::Id}})
            .toString();
    }
    State state(int line) { return form->model()->order().line(line).state; }
    // Types into the list editor; tabs and line ends as the keys.
    void type(const QString& text)
    {
        QString word;
        for (const QChar c : text) {
            // What was gathered so far is typed before the key, so the editor gets everything in
            // order: "TST-118\t2\n" becomes TST-118, Tab, 2, Return.
            if (c == u'\t' || c == u'\n') {
                QTest::keyClicks(form->input(), word);
                word.clear();
                QTest::keyClick(form->input(), c == u'\t' ? Qt::Key_Tab : Qt::Key_Return);
            } else {
                word += c;
            }
        }
        // Types what follows the last separator, such as the 2 of "4F0698151\t2"; without it a
        // list with no final line end would lose its last word.
        QTest::keyClicks(form->input(), word);
    }

private slots:
    void initTestCase()
    {
        // Has to come before any text is formatted: the expected "118,00 TL" has the decimal comma
        // of the Turkish locale.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        s = std::make_unique<StandInSession>();
        customer = s->dealer().id;
        const int group = s->scalar("SELECT OZELGRUP5 FROM CARI WHERE ID=:C", {{"C", customer}}).toInt();
        ExampleProduct::add(ExampleProduct::namedExec(*s), group);
        // Neither service is passed to the form, which is built without arguments; the tests read
        // here what was shown and which caption was set.
        messages = std::make_unique<ScriptedMessageService>();
        main = std::make_unique<RecordingShellServices>();
    }
    void init()
    {
        // Without this a row left by an earlier test could be taken for this test's result.
        s->exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
        messages->clear();
        form = std::make_unique<TQuickOrderForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // The preview's column as the dealer reads it.
    QString cell(int row, int column)
    {
        return form->preview()->model()->index(row, column).data().toString();
    }
    double columnSum(int column)
    {
        double sum = 0;
        for (int row = 0; row < form->model()->rowCount(); ++row)
            sum += QLocale().toDouble(cell(row, column).remove(" TL"));
        return sum;
    }
    // What the preview promised against what the basket holds.
    void basketMatchesPreview()
    {
        QCOMPARE(
            s->scalar("SELECT SUM(MIKTAR) FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}}).toDouble(),
            columnSum(QuickOrderModel::BasketQuantity));
        QCOMPARE(s->scalar("SELECT SUM(TUTAR) FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}}).toDouble(),
                 columnSum(QuickOrderModel::Amount));
    }

    void typedListIntoBasket()
    {
        type("TST-118\t2\n4f0 698 151\t1\nyok-boyle\t1\n");
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QCOMPARE(form->model()->rowCount(), 3);
        QCOMPARE(state(0), State::Found);
        QCOMPARE(state(1), State::Merged);
        QCOMPARE(state(2), State::NotFound);
        // Each line shows what the dealer typed and what became of it; the quantity that goes
        // into the basket and its amount are shown once, on the line that carries both.
        QCOMPARE(cell(0, QuickOrderModel::Quantity), QString("2"));
        QCOMPARE(cell(1, QuickOrderModel::Quantity), QString("1"));
        QCOMPARE(cell(0, QuickOrderModel::BasketQuantity), QString("3"));
        QCOMPARE(cell(1, QuickOrderModel::BasketQuantity), QString());
        QCOMPARE(cell(0, QuickOrderModel::NetPrice), QString("118,00 TL"));
        QCOMPARE(cell(0, QuickOrderModel::Stock), QString("VAR"));
        QCOMPARE(cell(0, QuickOrderModel::Amount), QString("354,00 TL"));
        QCOMPARE(cell(1, QuickOrderModel::Amount), QString());
        QCOMPARE(cell(0, QuickOrderModel::State), QString("Bulundu, 2. satırla birlikte"));
        QCOMPARE(cell(1, QuickOrderModel::State), QString("1. satıra eklendi"));
        QCOMPARE(columnSum(QuickOrderModel::Quantity), 4.0);
        QCOMPARE(form->summary()->text(),
                 QString("3 satır: 2 satır sepete eklenmeye hazır (1 ürün, 354,00 TL), 1 satır eklenemiyor"));
        QVERIFY(form->addButton()->isEnabled());

        QTest::mouseClick(form->addButton(), Qt::LeftButton);
        QCOMPARE(basketQuantity(), QString("3"));
        basketMatchesPreview();
        QCOMPARE(main->caption, QString("Sepetim(1)"));
        QCOMPARE(DM->BasketGet->recordCount(), 1);
        QCOMPARE(state(0), State::Added);
        // What went in stays in sight, in a column the screen's width shows.
        QCOMPARE(cell(0, QuickOrderModel::BasketQuantity), QString("3"));
        QCOMPARE(cell(0, QuickOrderModel::Amount), QString("354,00 TL"));
        QCOMPARE(cell(1, QuickOrderModel::State), QString("1. satırla sepete eklendi"));
        form->resize(1024, 605);
        const QHeaderView* header = form->preview()->horizontalHeader();
        QVERIFY(header->sectionViewportPosition(QuickOrderModel::Amount) +
                    header->sectionSize(QuickOrderModel::Amount) <=
                form->preview()->viewport()->width());
        // Every heading in full ("Net Fiyat (KDV Dahil)", "Sepete Giren").
        QCOMPARE(cutHeadings(header), QStringList());
        // The box and the summary count the same lines.
        QCOMPARE(messages->lastText(),
                 QString("2 satır sepete eklendi: 1 yeni ürün.\n1 satır eklenmedi; listede kaldı."));
        QCOMPARE(form->summary()->text(), QString("3 satır: 2 satır sepete eklendi, 1 satır eklenemiyor"));
        QVERIFY(!form->addButton()->isEnabled());

        // The line left over goes back as the dealer wrote it.
        QTest::mouseClick(form->findChild<QPushButton*>("KopyalaButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("yok-boyle\t1\r\n"));
        messages->answerSave(dir.filePath("kalan.csv"));
        QTest::mouseClick(form->findChild<QPushButton*>("KaydetButton"), Qt::LeftButton);
        QFile saved(dir.filePath("kalan.csv"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()),
                 QString("\uFEFFÜrün Kodu;Miktar;Durum\r\nyok-boyle;1;Bulunamadı\r\n"));

        // The same list once more: the product is in the basket already, and only that is said.
        messages->clear();
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        messages->answerConfirm(true);
        QTest::mouseClick(form->addButton(), Qt::LeftButton);
        QCOMPARE(basketQuantity(), QString("6"));
        QCOMPARE(messages->lastText(), QString("2 satır sepete eklendi: sepetinizde bulunan 1 ürünün miktarı "
                                               "arttırıldı.\n1 satır eklenmedi; listede kaldı."));
    }

    // A quantity the basket refuses, pasted as the dealer pastes cells: the reason, the product
    // the code found, and every state on one line of its column.
    void refusedQuantities()
    {
        QGuiApplication::clipboard()->setText(
            "Kod\tMiktar\nTST-118\t2,5\ntst 118\t0\n4F0698151\t1.500\nTST-118\t1\n");
        form->input()->setFocus();
        QTest::keyClick(form->input(), Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QCOMPARE(form->model()->rowCount(), 4);
        QCOMPARE(cell(0, QuickOrderModel::State), QString("Tam ADET olmalı"));
        QCOMPARE(cell(1, QuickOrderModel::State), QString("Miktar sıfırdan büyük olmalı"));
        QCOMPARE(cell(2, QuickOrderModel::State), QString("Miktarda nokta ya da virgül var"));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(state(row), State::QuantityRefused);
            QCOMPARE(cell(row, QuickOrderModel::ProductCode), ExampleProduct::Code);
            QCOMPARE(cell(row, QuickOrderModel::ProductName), ExampleProduct::Name);
            QCOMPARE(cell(row, QuickOrderModel::BasketQuantity), QString());
            QCOMPARE(cell(row, QuickOrderModel::Amount), QString());
        }
        // A refused line is no merge partner: the last line carries only its own quantity.
        QCOMPARE(cell(3, QuickOrderModel::State), QString("Bulundu"));
        QCOMPARE(cell(3, QuickOrderModel::BasketQuantity), QString("1"));
        QTableView* view = form->preview();
        for (int row = 0; row < 4; ++row) {
            const QModelIndex status = view->model()->index(row, QuickOrderModel::State);
            QVERIFY2(view->sizeHintForIndex(status).width() < view->columnWidth(QuickOrderModel::State),
                     qPrintable(status.data().toString()));
        }
        QCOMPARE(form->summary()->text(),
                 QString("4 satır: 1 satır sepete eklenmeye hazır (118,00 TL), 3 satır eklenemiyor"));
        QTest::mouseClick(form->addButton(), Qt::LeftButton);
        basketMatchesPreview();
        QCOMPARE(messages->lastText(), QString("1 satır sepete eklendi.\n3 satır eklenmedi; listede kaldı."));
    }

    void emptyPasteChangesNothing()
    {
        type("   \n\n");
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QVERIFY(messages->lastText().startsWith("Listede satır yok."));
        QCOMPARE(form->model()->rowCount(), 0);
        QVERIFY(!form->addButton()->isEnabled());
    }

    // The dealer chooses in the product cell of a line that several products match.
    void choosingInThePreview()
    {
        // Gives the product with the lowest id the same code as the example product, so the typed
        // code matches two.
        s->exec("UPDATE STOK SET OZELALAN1='4F0698151' WHERE ID=(SELECT MIN(ID) FROM STOK)");
        type("4F0698151\t2");
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        // Undone as soon as the check has run and before the first QCOMPARE, because a failing
        // comparison leaves the function and the other tests share this table. The line keeps the
        // two products it found.
        s->exec("UPDATE STOK SET OZELALAN1=NULL WHERE ID=(SELECT MIN(ID) FROM STOK)");
        QCOMPARE(state(0), State::Several);
        QVERIFY(!form->addButton()->isEnabled());
        QTableView* view = form->preview();
        const QModelIndex cell = view->model()->index(0, QuickOrderModel::ProductCode);
        view->setCurrentIndex(cell); // opens the list
        // The combo box is the cell's editor, which Qt creates as a child of the viewport, so it
        // can be found only while the cell is being edited.
        auto* box = view->viewport()->findChild<QComboBox*>();
        QVERIFY(box);
        QCOMPARE(box->count(), 2);
        // The order of the two choices is not assumed; with exactly two, the example is the second
        // whenever it is not the first.
        const int example = box->itemText(0).startsWith(ExampleProduct::Code) ? 0 : 1;
        box->setCurrentIndex(example);
        view->setCurrentIndex(view->model()->index(0, QuickOrderModel::Code)); // leaves the cell
        QCOMPARE(state(0), State::Found);
        QCOMPARE(form->model()->order().line(0).product()->id, ExampleProduct::Id);
        QVERIFY(form->addButton()->isEnabled());
    }

    void files()
    {
        B2B_NEEDS_HOST_TOOLS();
        // .xlsx of another program, headings and a column before the code.
        form->openFile(openpyxlWorkbook("liste.xlsx"));
        QCOMPARE(form->model()->rowCount(), 2);
        QCOMPARE(state(0), State::Found);
        QCOMPARE(form->model()->order().orderQuantity(0), 3.0);
        QCOMPARE(form->model()->order().line(1).codeText, QString("YOK-ŞİŞ"));
        QCOMPARE(form->model()->order().line(1).row, 4);
        QVERIFY(form->headingsBox()->isChecked());
        QCOMPARE(form->codeColumn()->currentData().toInt(), 1);

        // .xls: Excel 97-2003 cells.
        XlsWorkbook book;
        const int format = book.addFormat({});
        book.setText(0, 0, "Kod", format);
        book.setText(0, 1, "Adet", format);
        book.setText(1, 0, "TST 118", format);
        book.setNumber(1, 1, 4, format);
        form->openFile(write("liste.xls", compoundFile("Workbook", book.workbookStream("Liste"))));
        QCOMPARE(form->model()->rowCount(), 1);
        QCOMPARE(state(0), State::Found);
        QCOMPARE(form->model()->order().orderQuantity(0), 4.0);

        // .csv saved by a Turkish spreadsheet; its heading is no line of the order.
        form->openFile(write("liste.csv", "Ürün Kodu;Miktar\r\ntst-118;5\r\n\r\nyok;1\r\n"));
        QCOMPARE(form->model()->order().orderQuantity(0), 5.0);
        QVERIFY(form->source()->text().endsWith("liste.csv (2 satır)"));
        QVERIFY(form->summary()->text().startsWith("2 satır: 1 satır sepete eklenmeye hazır"));

        // Excel's "Unicode Text": UTF-16 with its mark, tab-separated, saved as .txt; the open
        // dialog lists such files beside the others.
        const QString unicodeText = "Kod\tAdet\r\nTST-118\t6";
        messages->answerOpen(
            write("liste.txt",
                  QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(unicodeText.utf16()),
                                                      unicodeText.size() * 2)));
        form->chooseFile();
        QCOMPARE(form->model()->order().orderQuantity(0), 6.0);
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.first().kind, QString("open"));
        QCOMPARE(messages->shown.first().text, QString("Liste Dosyaları|*.csv;*.txt;*.xls;*.xlsx"));
    }

    // Files that are not what their names say, locked and damaged workbooks: a clear message, and
    // the preview keeps what it showed.
    void badFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("text named .xlsx")
            << "a.xlsx" << QByteArray("Kod;Miktar\n") << "a.xlsx: bu dosya bir Excel (.xlsx) dosyası değil.";
        QTest::newRow("workbook named .xls")
            << "b.xls" << QByteArray("PK\x03\x04 rest")
            << "b.xls: bu dosya bir Excel 97-2003 (.xls) dosyası değil; .xlsx "
               "olarak açınız.";
        QTest::newRow("text named .xls") << "c.xls" << QByteArray("Kod;Miktar\n")
                                         << "c.xls: bu dosya bir Excel 97-2003 (.xls) dosyası değil.";
        QTest::newRow("workbook named .csv")
            << "d.csv" << QByteArray("PK\x03\x04\0\0", 6) << "d.csv: bu dosya bir CSV metin dosyası değil.";
        QTest::newRow("password-protected .xlsx")
            << "e.xlsx" << compoundFile("EncryptionInfo", QByteArray(64, 'x'))
            << "e.xlsx: dosya parola ile korunuyor; parolayı kaldırıp yeniden kaydediniz.";
        QTest::newRow("damaged .xlsx")
            << "f.xlsx" << QByteArray("PK\x03\x04", 4) + QByteArray(300, '\x01')
            << "f.xlsx: dosya bozuk ya da eksik; Excel'de açıp yeniden kaydedip deneyiniz.";
        QTest::newRow("damaged .xls")
            << "g.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')
            << "g.xls: dosya bozuk ya da eksik; Excel'de açıp yeniden kaydedip deneyiniz.";
        QTest::newRow("larger than any list")
            << "i.csv" << QByteArray(33 * 1024 * 1024, 'a')
            << "i.csv: dosya bir sipariş listesi için çok büyük (33 MB; en fazla 32 MB).";
        QTest::newRow("other kind") << "h.pdf" << QByteArray("%PDF")
                                    << "Yalnızca .csv, .xls ve .xlsx dosyaları açılabilir.";
    }
    void badFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        type("TST-118\t1");
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        form->openFile(write(name, bytes));
        QCOMPARE(messages->lastText(), message);
        QCOMPARE(form->model()->rowCount(), 1);
        QCOMPARE(form->input()->toPlainText(), QString("TST-118\t1"));
    }

    void damagedButReadableXlsx()
    {
        B2B_NEEDS_HOST_TOOLS();
        // A real workbook cut short.
        QFile whole(openpyxlWorkbook("tam.xlsx"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        form->openFile(write("yarim.xlsx", bytes.left(bytes.size() / 2)));
        QVERIFY(messages->lastText().startsWith("yarim.xlsx: dosya bozuk"));
        QCOMPARE(form->model()->rowCount(), 0);
    }

    // The file is read while the window answers: a list that arrives through a pipe only once a
    // timer of the window's thread writes it is read, and "İptal" on the progress window leaves
    // the preview as it was.
    void readsWhileTheWindowAnswers()
    {
#ifndef Q_OS_UNIX
        QSKIP("needs a named pipe of the file system");
#else
        const QString pipe = dir.filePath("boru.csv");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const auto writeLater = [&](int milliseconds, bool cancel, const QByteArray& list) {
            QTimer::singleShot(milliseconds, this, [=, this] {
                if (cancel) {
                    auto* progress = form->findChild<QProgressDialog*>();
                    QVERIFY(progress && progress->isVisible());
                    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                    QTest::qWait(200); // the list is still on its way
                }
                QFile file(pipe);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(list);
            });
        };
        writeLater(50, false, "TST-118;7\n");
        form->openFile(pipe);
        QCOMPARE(form->model()->order().orderQuantity(0), 7.0);

        // The progress window shows after half a second.
        writeLater(900, true, "TST-118;8\n");
        form->openFile(pipe);
        QCOMPARE(form->model()->order().orderQuantity(0), 7.0);
        QVERIFY(messages->shown.isEmpty());
#endif
    }

    void tooManyLines()
    {
        QByteArray csv;
        // Runs from 0 to MaximumLines + 1 inclusive, which makes MaximumLines + 2 lines: 20002 for
        // a limit of 20000.
        for (int i = 0; i <= TQuickOrderForm::MaximumLines + 1; ++i)
            csv += "K-" + QByteArray::number(i) + ";1\n";
        form->openFile(write("uzun.csv", csv));
        QCOMPARE(messages->lastText(),
                 QString("uzun.csv: dosyada 20002 satır var; bir seferde en fazla 20000 "
                         "satır girilebilir."));
        // The file is refused as a whole; the first 20000 lines are not taken.
        QCOMPARE(form->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestQuickOrderForm)
#include "tst_quickorderform.moc"
