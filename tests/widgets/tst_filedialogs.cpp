// The file dialogs of the message service on an X server of the test's own, with a real keyboard
// (xdotool through XTEST): a path typed in lower case while the client keeps Caps Lock on arrives
// as typed, Caps Lock is on again afterwards, and the dialogs open in the dealer's documents
// folder and speak Turkish in full. Needs Xvfb and xdotool.
#include "cutheadings.h"
#include "interactivemessageservice.h"
#include "keyboardstate.h"
#include "modaldialogs.h"
#include "qttranslations.h"
#include "virtualdisplay.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

QTemporaryDir* home = nullptr;

QString documents()
{
    return home->filePath(QStringLiteral("Documents"));
}

void xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        QFAIL(qPrintable(
            QStringLiteral("xdotool %1 failed (is the package xdotool installed?) %2")
                .arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError()))));
}

// Types the text on the keyboard into the window, as the dealer's keys would.
void typeInto(QWidget* window, const QString& text)
{
    window->activateWindow();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

    InteractiveMessageService interactive;

private slots:
    void initTestCase()
    {
        MessageService::setInstance(&interactive);
        QVERIFY(installQtTranslations(*qApp));
        for (const QString& folder : {QStringLiteral("Siparişler"), QStringLiteral("listeler")}) {
            QVERIFY(QDir().mkpath(documents() + u'/' + folder));
            QFile list(documents() + u'/' + folder + QStringLiteral("/siparis-listesi.xlsx"));
            QVERIFY(list.open(QIODevice::WriteOnly));
        }
        QVERIFY(Platform::switchCapsLockOn() != Platform::CapsLockSwitch::NotPossible);
        QCOMPARE(Platform::capsLockState(), Platform::CapsLock::On);
    }
    void cleanupTestCase() { MessageService::setInstance(nullptr); }

    // The first dialog of a run opens in the documents folder, a later one where the dealer chose
    // last; the folder's type and every heading read in Turkish and in full.
    void turkishInTheDocumentsFolder()
    {
        QString first, second, folderType, fileLabel;
        QStringList cut;
        bool fitsTheScreen = false;
        onDialog<QFileDialog>([&](QFileDialog* dialog) {
            first = dialog->directory().absolutePath();
            auto* model = dialog->findChild<QFileSystemModel*>();
            QVERIFY(model);
            const QModelIndex folder = model->index(documents() + QStringLiteral("/Siparişler"), 2);
            QTRY_VERIFY(folder.data().isValid());
            folderType = folder.data().toString();
            cut = cutHeadings(dialog->findChild<QTreeView*>(QStringLiteral("treeView"))->header());
            fileLabel = dialog->labelText(QFileDialog::FileName);
            fitsTheScreen = dialog->screen()->availableGeometry().contains(dialog->frameGeometry());
            dialog->reject();
        });
        QCOMPARE(Messages().openFileName(QStringLiteral("Liste Dosyaları|*.csv")), QString());
        QCOMPARE(first, QFileInfo(documents()).absoluteFilePath());
        QCOMPARE(folderType, QStringLiteral("Klasör"));
        QCOMPARE(cut, QStringList());
        QCOMPARE(fileLabel.remove(u'&'), QStringLiteral("Dosya adı:"));
        QVERIFY(fitsTheScreen);

        onDialog<QFileDialog>([&](QFileDialog* dialog) {
            // Pasted into the name box: selectFile() leaves the box alone while it has the focus,
            // and the test's keys cannot type "ş".
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->selectAll();
            name->insert(documents() + QStringLiteral("/Siparişler/siparis-listesi.xlsx"));
            static_cast<QDialog*>(dialog)->accept(); // as "Aç" does
        });
        QVERIFY(!Messages().openFileName(QStringLiteral("Liste Dosyaları|*.xlsx")).isEmpty());
        onDialog<QFileDialog>([&](QFileDialog* dialog) {
            second = dialog->directory().absolutePath();
            dialog->reject();
        });
        Messages().saveFileName(QStringLiteral("CSV Dosyası|*.csv"), QStringLiteral("csv"));
        QCOMPARE(second, QFileInfo(documents() + QStringLiteral("/Siparişler")).absoluteFilePath());
    }
    // Without the dialog's pause Caps Lock turns the dealer's keys into capitals: the fault the
    // dialogs must not have.
    void capsLockTypesCapitals()
    {
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        typeInto(&edit, QStringLiteral("abc"));
        QTRY_COMPARE(edit.text(), QStringLiteral("ABC"));
    }

    void typedPathArrivesAsTyped_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("name");
        // xdotool types no letters beyond ASCII.
        QTest::newRow("open an existing list") << false << "listeler/siparis-listesi.xlsx";
        QTest::newRow("save a new file") << true << "listeler/kalan satirlar.csv";
    }
    void typedPathArrivesAsTyped()
    {
        QFETCH(bool, save);
        QFETCH(QString, name);
        const QString path = documents() + u'/' + name;
        bool capsLockOff = false;
        onDialog<QFileDialog>([&](QFileDialog* dialog) {
            capsLockOff = Platform::capsLockState() == Platform::CapsLock::Off;
            typeInto(dialog, path);
            // Checked before Return: a path in capitals would open a "not found" box of its own.
            const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            QTRY_COMPARE(edit->text(), path);
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            QTRY_VERIFY(!dialog->isVisible());
        });
        const QString chosen =
            save ? Messages().saveFileName(QStringLiteral("CSV Dosyası|*.csv"), QStringLiteral("csv"))
                 : Messages().openFileName(QStringLiteral("Liste Dosyaları|*.csv;*.xls;*.xlsx"));
        QCOMPARE(chosen, path);
        QVERIFY(capsLockOff);
        // The client's Caps Lock is back for the product codes.
        QCOMPARE(Platform::capsLockState(), Platform::CapsLock::On);
    }
};

int main(int argc, char** argv)
{
    // A home of the test's own (its documents folder is the dialogs' first folder) and a real
    // X server with a keyboard, whatever the test run's platform is.
    QTemporaryDir homeFolder;
    home = &homeFolder;
    qputenv("HOME", homeFolder.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    VirtualDisplay display(QSize(1366, 768));
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    TestFileDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialogs.moc"
