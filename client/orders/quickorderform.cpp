/*
 * Runs the quick order screen, from the dealer's list to the basket. The list is the editor's text
 * or, while m_fileRows holds something, the rows of an opened file; check() takes either, settles
 * the columns, looks the products up and hands the finished order to the model. From then on the
 * model's order is the shared state: preview, summary, basket and leftover commands all work on
 * it, and a dataChanged from the model refits the columns and rewrites the summary. Files are read
 * on a worker thread while a nested event loop keeps the window answering.
 */
#include "quickorderform.h"

#include "basket.h"
#include "messageservice.h"
#include "quickorder.h"
#include "quickorderbasket.h"
#include "quickorderfile.h"
#include "quickorderlookup.h"
#include "quickordermodel.h"
#include "readprogress.h"
#include "reportprogresswindow.h"
#include "shellservices.h"
#include "tdm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

TQuickOrderForm* QuickOrderForm = nullptr;

namespace {

const QString Caption = QStringLiteral("Hızlı Sipariş");
const QString Hint = QStringLiteral("Excel'den kopyaladığınız hücreleri yapıştırın ya da her satıra "
                                    "\"kod miktar\" yazın; ya da bir .csv, .xls veya .xlsx dosyası açın.");

// The product cell of a line with several products: a list of them to choose from.
class ProductChoiceDelegate : public QStyledItemDelegate
{
public:
    explicit ProductChoiceDelegate(QuickOrderModel* model, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }

    // The box lists the candidates in the order choices() gives them, so an index in the box is
    // also the candidate number that choose() expects.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems(m_model->choices(index.row()));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The model answers EditRole in this column with the line's chosen candidate, so the list
        // opens on the present choice.
        static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const int chosen = static_cast<QComboBox*>(editor)->currentIndex();
        // A box with nothing selected has index -1; the line then stays as it was.
        if (chosen >= 0)
            m_model->choose(index.row(), chosen);
    }

private:
    QuickOrderModel* m_model;
};

// Names a column as a spreadsheet does. There is no digit for zero, hence the c - 1 in both steps:
// column 25 gives Z, and column 26 starts with c = 27, gives A, goes on with c = 1 and gives A
// again, so AA.
QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

} // namespace

// Builds the widgets first and connects them afterwards, so filling them here starts no command.
// The closing updateSummary() runs on the model's still empty order and leaves the basket, copy
// and save buttons disabled.
TQuickOrderForm::TQuickOrderForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QuickOrderForm"));
    setWindowFlags(Qt::FramelessWindowHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(1024, 605);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* listBox = new QGroupBox(QStringLiteral("Sipariş Listeniz"), this);
    listBox->setFixedHeight(190);
    auto* listRow = new QHBoxLayout(listBox);
    auto* listColumn = new QVBoxLayout;
    m_input = new QPlainTextEdit(listBox);
    m_input->setObjectName(QStringLiteral("ListeEdit"));
    m_input->setPlaceholderText(Hint);
    m_input->setLineWrapMode(QPlainTextEdit::NoWrap);
    listColumn->addWidget(m_input, 1);
    m_source = new QLabel(Hint, listBox);
    listColumn->addWidget(m_source);
    m_columnsRow = new QWidget(listBox);
    auto* columnsLayout = new QHBoxLayout(m_columnsRow);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    m_headings = new QCheckBox(QStringLiteral("İlk satır başlık"), m_columnsRow);
    m_codeColumn = new QComboBox(m_columnsRow);
    m_codeColumn->setObjectName(QStringLiteral("KodSutunu"));
    m_quantityColumn = new QComboBox(m_columnsRow);
    m_quantityColumn->setObjectName(QStringLiteral("MiktarSutunu"));
    columnsLayout->addWidget(m_headings);
    columnsLayout->addWidget(new QLabel(QStringLiteral("Kod sütunu:"), m_columnsRow));
    columnsLayout->addWidget(m_codeColumn);
    columnsLayout->addWidget(new QLabel(QStringLiteral("Miktar sütunu:"), m_columnsRow));
    columnsLayout->addWidget(m_quantityColumn);
    columnsLayout->addStretch(1);
    m_columnsRow->hide();
    listColumn->addWidget(m_columnsRow);
    listRow->addLayout(listColumn, 1);

    auto* commands = new QVBoxLayout;
    m_checkButton = new QPushButton(QStringLiteral("Kontrol Et"), listBox);
    m_checkButton->setObjectName(QStringLiteral("KontrolButton"));
    auto* openButton = new QPushButton(QStringLiteral("Dosyadan Aç..."), listBox);
    openButton->setObjectName(QStringLiteral("DosyaButton"));
    auto* clearButton = new QPushButton(QStringLiteral("Temizle"), listBox);
    clearButton->setObjectName(QStringLiteral("TemizleButton"));
    commands->addWidget(m_checkButton);
    commands->addWidget(openButton);
    commands->addWidget(clearButton);
    commands->addStretch(1);
    listRow->addLayout(commands);
    layout->addWidget(listBox);

    auto* previewBox = new QGroupBox(QStringLiteral("Önizleme"), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    m_model = new QuickOrderModel(this);
    m_preview = new QTableView(previewBox);
    m_preview->setObjectName(QStringLiteral("OnizlemeGrid"));
    m_preview->setModel(m_model);
    // A view does not take ownership of its delegate; the form is given as the parent so that it
    // is deleted with the form.
    m_preview->setItemDelegateForColumn(QuickOrderModel::ProductCode,
                                        new ProductChoiceDelegate(m_model, this));
    // Any trigger, a single click included, opens the product list. The model's flags() keeps this
    // to product cells whose line can be chosen for; the other cells stay read-only.
    m_preview->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_preview->verticalHeader()->hide();
    // A state is one line of its column (fitColumns), never two half lines.
    m_preview->setWordWrap(false);
    m_preview->horizontalHeader()->setSectionResizeMode(QuickOrderModel::ProductName, QHeaderView::Stretch);
    previewLayout->addWidget(m_preview, 1);
    m_summary = new QLabel(previewBox);
    m_summary->setObjectName(QStringLiteral("OzetLabel"));
    previewLayout->addWidget(m_summary);
    layout->addWidget(previewBox, 1);

    auto* bottom = new QHBoxLayout;
    m_addButton = new QPushButton(QStringLiteral("Sepete Ekle"), this);
    m_addButton->setObjectName(QStringLiteral("SepeteEkleButton"));
    QFont bold = m_addButton->font();
    bold.setBold(true);
    m_addButton->setFont(bold);
    m_copyButton = new QPushButton(QStringLiteral("Kalanları Kopyala"), this);
    m_copyButton->setObjectName(QStringLiteral("KopyalaButton"));
    m_saveButton = new QPushButton(QStringLiteral("Kalanları Kaydet (.csv)"), this);
    m_saveButton->setObjectName(QStringLiteral("KaydetButton"));
    bottom->addWidget(m_addButton);
    bottom->addStretch(1);
    bottom->addWidget(m_copyButton);
    bottom->addWidget(m_saveButton);
    layout->addLayout(bottom);

    connect(m_checkButton, &QPushButton::clicked, this, [this] { guarded([this] { check(); }); });
    connect(openButton, &QPushButton::clicked, this, [this] { guarded([this] { chooseFile(); }); });
    connect(clearButton, &QPushButton::clicked, this, [this] { guarded([this] { clear(); }); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { guarded([this] { addToBasket(); }); });
    connect(m_copyButton, &QPushButton::clicked, this, [this] { guarded([this] { copyLeftovers(); }); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { guarded([this] { saveLeftovers(); }); });
    // Typing makes the editor the list again, in place of a file opened before.
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] {
        // Without an opened file there is nothing to drop, and ordinary typing ends here. The
        // preview is left alone until the next check().
        if (m_fileRows.isEmpty())
            return;
        m_fileRows.clear();
        m_fileName.clear();
        m_source->setText(Hint);
    });
    // A product chosen in the preview can go into the basket now.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        fitColumns();
        updateSummary();
    });
    // These three signals also fire when showColumns() fills the boxes; m_fillingColumns makes
    // columnsChanged() ignore them then.
    connect(m_headings, &QCheckBox::toggled, this, [this] { guarded([this] { columnsChanged(); }); });
    for (QComboBox* box : {m_codeColumn, m_quantityColumn})
        connect(box, &QComboBox::currentIndexChanged, this,
                [this] { guarded([this] { columnsChanged(); }); });
    updateSummary();
}

TQuickOrderForm::~TQuickOrderForm()
{
    // Cleared only if it still points here, so destroying an older instance does not unregister a
    // newer one.
    if (QuickOrderForm == this)
        QuickOrderForm = nullptr;
}

// An opened file wins over the editor. The two do not compete, because openFile() empties the
// editor and typing drops the file.
QuickOrderRows TQuickOrderForm::currentRows() const
{
    return m_fileRows.isEmpty() ? QuickOrderInput::fromText(m_input->toPlainText()) : m_fileRows;
}

void TQuickOrderForm::warn(const QString& text)
{
    Messages().messageBox(text, Caption, MessageService::Icon::Warning);
}

// Rebuilds the order from the current list and shows it. The work is done on a local order that
// reaches the model only at the end, so an empty list, a list that is too long or a cancelled
// look-up leaves the earlier preview standing.
void TQuickOrderForm::check()
{
    const QuickOrderRows rows = currentRows();
    if (rows.isEmpty()) {
        warn(QStringLiteral("Listede satır yok. ") + Hint);
        return;
    }
    // Checking the same rows again keeps the columns as they are set; only rows that differ from
    // m_shownRows get a new guess. columnsChanged() depends on this, since it calls check() right
    // after the dealer's choice, which a new guess would overwrite.
    if (rows != m_shownRows)
        showColumns(rows, QuickOrderColumns::guess(rows));
    QuickOrder order(rows, chosenColumns());
    // Lines are counted as the preview lists them: the heading and empty lines are no lines of
    // the order.
    if (order.lineCount() > MaximumLines) {
        warn(QStringLiteral("Listede %1 satır var; bir seferde en fazla %2 satır girilebilir. Listeyi "
                            "bölerek giriniz.")
                 .arg(order.lineCount())
                 .arg(MaximumLines));
        return;
    }
    if (!m_fileName.isEmpty())
        m_source->setText(QStringLiteral("Dosya: %1 (%2 satır)")
                              .arg(QDir::toNativeSeparators(m_fileName))
                              .arg(order.lineCount()));
    {
        ReportProgressWindow progress(this);
        // A cancelled look-up leaves the preview as it was.
        if (!QuickOrderLookup::run(*DM, order, progress.stage(QStringLiteral("Ürünler aranıyor..."))))
            return;
    }
    // Replacing the order resets the model, which sends no dataChanged, so the columns and the
    // summary have to be brought up to date by hand.
    m_model->setOrder(order);
    fitColumns();
    updateSummary();
}

void TQuickOrderForm::fitColumns()
{
    // The product name takes what the other columns leave, so "Tutar" stays in sight on the
    // screen's 1024 pixels. Measured again whenever the states change, in the fonts the skin
    // gave the preview: no heading and no state is cut.
    const QHeaderView* header = m_preview->horizontalHeader();
    // The style's header margin on both sides and 8 pixels to spare: a margin of 4 makes 16, so a
    // heading 90 pixels wide needs a column of 106.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    auto heading = [&](int column) {
        return header->fontMetrics().horizontalAdvance(
                   m_model->headerData(column, Qt::Horizontal).toString()) +
               margins;
    };
    // The widths are minimums, and a longer heading wins: "Stok Durumu" gets 75 pixels or its
    // heading's width, whichever is more. ProductName is missing because its section stretches,
    // and State because it is measured from its texts below.
    for (const auto& [column, width] : {std::pair{QuickOrderModel::Row, 40},
                                        {QuickOrderModel::Code, 110},
                                        {QuickOrderModel::Quantity, 50},
                                        {QuickOrderModel::ProductCode, 110},
                                        {QuickOrderModel::BasketQuantity, 60},
                                        {QuickOrderModel::NetPrice, 120},
                                        {QuickOrderModel::Stock, 75},
                                        {QuickOrderModel::Amount, 100}})
        m_preview->setColumnWidth(column, qMax(width, heading(column)));

    // Every state measured, not only those in sight, so that a state further down fits as well;
    // each text once, by the view's own measure (its margins and grid line included).
    const QuickOrder& order = m_model->order();
    int widest = qMax(160, heading(QuickOrderModel::State));
    QSet<QString> measured;
    for (int i = 0; i < order.lineCount(); ++i) {
        const QString text = order.stateText(i);
        // A list may have thousands of lines but few different states, and the size hint is the
        // costly part, so a repeated text is skipped.
        if (measured.contains(text))
            continue;
        measured.insert(text);
        widest =
            qMax(widest, m_preview->sizeHintForIndex(m_model->index(i, QuickOrderModel::State)).width() + 1);
    }
    m_preview->setColumnWidth(QuickOrderModel::State, widest);
}

// Measured again on showing, because fonts and style may have changed since the columns were last
// fitted, and the widths depend on both.
void TQuickOrderForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitColumns();
}

// Fills the column boxes for a new list and selects the given columns. It remembers the rows in
// m_shownRows, which check() compares with to see whether the list has changed.
void TQuickOrderForm::showColumns(const QuickOrderRows& rows, const QuickOrderColumns& columns)
{
    // Clearing, filling and selecting below all emit change signals. Without this flag each would
    // reach columnsChanged() and start a check with half-filled boxes.
    m_fillingColumns = true;
    m_shownRows = rows;
    // Rows may differ in length; the longest one decides how many columns are offered.
    qsizetype count = 0;
    for (const QStringList& row : rows)
        count = qMax(count, row.size());
    const QStringList first = rows.value(0);
    m_codeColumn->clear();
    m_quantityColumn->clear();
    // The quantity box has this extra first entry, with -1 as its data, so column c sits at index
    // c + 1 there but at index c in the code box.
    m_quantityColumn->addItem(QStringLiteral("Yok (her satır 1 adet)"), -1);
    for (int c = 0; c < count; ++c) {
        // The first row's cell, cut to 24 characters, helps to recognise the column, as in "B:
        // Miktar". A first row that is too short gives an empty sample, and the letter stands
        // alone.
        const QString sample = first.value(c).trimmed().left(24);
        const QString text =
            sample.isEmpty() ? columnName(c) : QStringLiteral("%1: %2").arg(columnName(c), sample);
        m_codeColumn->addItem(text, c);
        m_quantityColumn->addItem(text, c);
    }
    m_codeColumn->setCurrentIndex(columns.code);
    // Shifted by one for the "Yok" entry: quantity -1 selects index 0, and quantity 1, the second
    // column, selects index 2.
    m_quantityColumn->setCurrentIndex(columns.quantity + 1);
    m_headings->setChecked(columns.headings);
    // With a single column there is nothing to choose, so the row is hidden; the boxes are filled
    // all the same, because chosenColumns() reads them.
    m_columnsRow->setVisible(count > 1);
    m_fillingColumns = false;
    m_obviousColumns = columns.obvious;
}

// Reads the boxes back into the form that showColumns() was given. The column numbers come from
// the entries' data, not from their positions, which differ between the two boxes.
QuickOrderColumns TQuickOrderForm::chosenColumns() const
{
    QuickOrderColumns columns;
    columns.code = qMax(0, m_codeColumn->currentData().toInt());
    // Index 0 is "Yok" and -1 an empty box; both mean that there is no quantity column. Index 3
    // carries column 2.
    columns.quantity = m_quantityColumn->currentIndex() <= 0 ? -1 : m_quantityColumn->currentData().toInt();
    columns.headings = m_headings->isChecked();
    columns.obvious = m_obviousColumns;
    return columns;
}

void TQuickOrderForm::columnsChanged()
{
    // Changes made by showColumns() itself do not count as the dealer's, and before a first check
    // or after clear() there are no rows to apply a choice to.
    if (m_fillingColumns || m_shownRows.isEmpty())
        return;
    m_obviousColumns = true; // the dealer chose
    check();
}

void TQuickOrderForm::updateSummary()
{
    // Everything here counts lines of the dealer's list, as the preview lists them; products are
    // named as such, and only where lines naming the same product make them fewer.
    const QuickOrder& order = m_model->order();
    int ready = 0, products = 0, several = 0, added = 0;
    double amount = 0;
    for (int i = 0; i < order.lineCount(); ++i) {
        const QuickOrderLine::State state = order.line(i).state;
        // A Merged line is ready too but adds neither a product nor an amount. Three ready lines
        // with one of them merged read as 3 lines and 2 products.
        ready += state == QuickOrderLine::State::Found || state == QuickOrderLine::State::Merged ? 1 : 0;
        several += state == QuickOrderLine::State::Several ? 1 : 0;
        added += state == QuickOrderLine::State::Added ? 1 : 0;
        if (state == QuickOrderLine::State::Found) {
            ++products;
            amount += order.orderAmount(i);
        }
    }
    const int left = int(order.leftovers().size());
    QStringList parts;
    if (ready > 0)
        parts << QStringLiteral("%1 satır sepete eklenmeye hazır (%2%3)")
                     .arg(ready)
                     .arg(products != ready ? QStringLiteral("%1 ürün, ").arg(products) : QString())
                     .arg(QuickOrderModel::amountText(amount));
    else if (added == 0)
        parts << QStringLiteral("sepete eklenmeye hazır satır yok");
    if (added > 0)
        parts << QStringLiteral("%1 satır sepete eklendi").arg(added);
    if (several > 0)
        parts << QStringLiteral("%1 satırda ürün seçiminizi bekliyor").arg(several);
    // Lines still waiting for a choice are reported on their own above, so they are taken off
    // here: 5 leftovers with 2 waiting leave 3 that cannot be added.
    if (left - several > 0)
        parts << QStringLiteral("%1 satır eklenemiyor").arg(left - several);
    if (!m_obviousColumns)
        parts << QStringLiteral("kod ve miktar sütunlarını kontrol ediniz");
    m_summary->setText(
        order.lineCount() > 0
            ? QStringLiteral("%1 satır: %2").arg(order.lineCount()).arg(parts.join(QStringLiteral(", ")))
            : QString());
    // Counts Found lines only, so the button goes off again once they have been added.
    m_addButton->setEnabled(products > 0);
    m_copyButton->setEnabled(left > 0);
    m_saveButton->setEnabled(left > 0);
}

void TQuickOrderForm::chooseFile()
{
    // One file at a time: the window answers while a file is read.
    if (m_reading)
        return;
    // Excel saves its "Unicode Text" as .txt; without it in the list the dealer never sees the file.
    const QString path = Messages().openFileName(QStringLiteral("Liste Dosyaları|*.csv;*.txt;*.xls;*.xlsx"));
    if (!path.isEmpty())
        openFile(path);
}

// Reads the file without freezing the window and returns only when the worker has ended. The
// worker uses this method's locals by reference, so none of them may go away before worker->wait()
// has returned.
std::optional<QuickOrderFile> TQuickOrderForm::readFile(const QString& path)
{
    SheetLimits limits;
    limits.keptRows = MaximumLines + 1; // and the headings
    ReadProgress progress;
    std::optional<QuickOrderFile> file;
    std::exception_ptr failure;
    // The file is read on a worker thread while this one keeps the window answering and shows
    // the progress with "İptal", which stops the reader at its next step.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // An exception must not leave the thread's function, as that would end the program. A
        // cancelled read leaves both file and failure empty, which the caller sees as nothing
        // read; anything else is kept for this thread to throw again.
        try {
            file = QuickOrderFile::read(path, limits, &progress);
        } catch (const ReadCancelled&) {
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // The signal is emitted on the worker thread and the loop lives on this one, so quit() is
    // queued: a file read before exec() starts still ends the loop.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    ReportProgressWindow window(this);
    const ReportProgress stage = window.stage(QStringLiteral("Dosya okunuyor..."));
    QTimer poll;
    poll.setInterval(50);
    // Every 50 ms the reader's progress, in thousandths, is passed to the window; false as the
    // answer means the dealer cancelled. The loop runs on until the reader has really stopped.
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!stage(progress.permille(), 1000))
            progress.cancel();
    });
    // The nested loop delivers clicks as well, so a second open could start inside this one;
    // chooseFile() and openFile() both turn back while this is set.
    m_reading = true;
    worker->start();
    poll.start();
    loop.exec();
    // finished is emitted shortly before the thread is gone. Waiting here makes file and failure
    // complete to read, and destroying a QThread that still runs would abort the program.
    worker->wait();
    m_reading = false;
    if (failure)
        std::rethrow_exception(failure);
    return file;
}

// Makes a file the current list and checks it at once. The editor, m_fileRows and m_fileName are
// touched only after the file has been read and its length accepted, so a refused or cancelled
// file leaves the earlier list in place.
void TQuickOrderForm::openFile(const QString& path)
{
    if (m_reading)
        return;
    std::optional<QuickOrderFile> file;
    try {
        file = readFile(path);
    } catch (const std::runtime_error& error) {
        warn(QString::fromStdString(error.what()));
        return;
    }
    if (!file) // cancelled: the preview stays as it was
        return;
    QuickOrderRows rows = std::move(file->rows);
    // Only empty rows at the end go; those in between stay, so the later rows keep their places.
    while (!rows.isEmpty() && rows.last().join(QString()).trimmed().isEmpty())
        rows.removeLast();
    if (rows.isEmpty()) {
        warn(QStringLiteral("%1: dosyada satır yok.").arg(QFileInfo(path).fileName()));
        return;
    }
    // Rows past the kept ones were counted, not read.
    const int lines = file->rowCount > rows.size() ? file->rowCount : int(rows.size());
    // One more than the limit, for a heading: 20001 rows pass here. If the first row is no heading
    // and none is empty, check() counts 20001 lines and refuses them.
    if (lines > MaximumLines + 1) {
        warn(QStringLiteral("%1: dosyada %2 satır var; bir seferde en fazla %3 satır girilebilir.")
                 .arg(QFileInfo(path).fileName())
                 .arg(lines)
                 .arg(MaximumLines));
        return;
    }
    {
        // With the signal blocked, emptying the editor does not run the textChanged handler, which
        // exists to drop an opened file.
        const QSignalBlocker quiet(m_input);
        m_input->clear();
    }
    m_fileRows = rows;
    m_fileName = path;
    m_source->setText(QStringLiteral("Dosya: %1").arg(QDir::toNativeSeparators(path)));
    check();
}

void TQuickOrderForm::addToBasket()
{
    // The shell's basket caption and count are renewed only after lines really went in; with
    // another outcome the basket display stays as it is.
    if (QuickOrderBasket::add(*DM, Messages(), m_model->order()) == QuickOrderBasket::Outcome::Added) {
        ShellServices& shell = ShellServices::current();
        shell.setBasketCaption(Basket::caption(Basket::lineCount(*DM)));
        shell.refreshBasketCount();
    }
    // Shows the lines' new states. refresh() emits nothing for an empty model, so the summary is
    // also updated directly.
    m_model->refresh();
    updateSummary();
}

void TQuickOrderForm::copyLeftovers()
{
    const int left = int(m_model->order().leftovers().size());
    if (left == 0)
        return;
    // Taken from the checked order, not from the editor, so text typed after the last check is not
    // in it.
    QGuiApplication::clipboard()->setText(m_model->order().leftoverText());
    Messages().messageBox(
        QStringLiteral("%1 satır panoya kopyalandı; düzeltip yeniden yapıştırabilirsiniz.").arg(left),
        Caption, MessageService::Icon::Information);
}

void TQuickOrderForm::saveLeftovers()
{
    if (m_model->order().leftovers().isEmpty())
        return;
    const QString path = Messages().saveFileName(QStringLiteral("CSV Dosyası|*.csv"), QStringLiteral("csv"),
                                                 QStringLiteral("Kalan Satırlar.csv"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing file of that name untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_model->order().leftoverCsv()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("%1 dosyası yazılamadı: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
    Messages().showMessage(QStringLiteral("Dosyanız ") + path + QStringLiteral(" yoluna kaydedildi"));
}

// Puts the screen back to its starting state. Emptying m_shownRows matters: without it, the same
// list pasted again would count as already shown and keep its old columns.
void TQuickOrderForm::clear()
{
    m_input->clear();
    m_fileRows.clear();
    m_fileName.clear();
    m_shownRows.clear();
    m_source->setText(Hint);
    m_columnsRow->hide();
    m_model->setOrder(QuickOrder());
    m_obviousColumns = true;
    updateSummary();
}
