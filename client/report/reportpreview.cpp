/*
 * Shows a prepared report in a dialog whose toolbar changes the page, the zoom and the search, and
 * starts printing, page set-up and export. The page view is given the address of m_prepared, so
 * page set-up assigns new contents to that member. Page changes go through showPage and end in
 * updateNavigation, which brings the page box and its label back in line with the view. The zoom
 * follows the combo box and is worked out again on every resize, while the search remembers its
 * last find as a page and an item index.
 */
#include "reportpreview.h"

#include "messageservice.h"
#include "reportcancelled.h"
#include "reportpageview.h"
#include "reportprinting.h"
#include "reportprogresswindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Positions in the zoom combo box: the two fitted sizes, then the entries of Percents, so index 4
// is Percents[2], 100%. The order must match the one in which the constructor adds the items.
enum ZoomChoice
{
    PageWidth,
    WholePage,
    FirstPercent
};
const int Percents[] = {50, 75, 100, 150, 200};

} // namespace

ReportPreview::ReportPreview(const Report& report, PreparedReport prepared, QWidget* parent)
    : QDialog(parent), m_report(report), m_prepared(std::move(prepared))
{
    setWindowTitle(QStringLiteral("Önizleme"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1100, 720);

    auto* tools = new QToolBar(this);
    tools->addAction(QStringLiteral("Yazdır"), this, [this] { guarded([this] { print(); }); });
    tools->addAction(QStringLiteral("Sayfa Yapısı"), this, [this] { guarded([this] { pageSetup(); }); });
    tools->addAction(QStringLiteral("PDF"), this,
                     [this] { guarded([this] { exportTo(ReportFormat::Pdf); }); });
    tools->addAction(QStringLiteral("Excel"), this,
                     [this] { guarded([this] { exportTo(ReportFormat::Xls); }); });
    tools->addAction(QStringLiteral("Excel (.xlsx)"), this,
                     [this] { guarded([this] { exportTo(ReportFormat::Xlsx); }); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("|◀"), this, [this] { showPage(0); });
    tools->addAction(QStringLiteral("◀"), this, [this] { showPage(currentPage() - 1); });
    m_pageBox = new QSpinBox(this);
    m_pageBox->setMinimum(1);
    tools->addWidget(m_pageBox);
    m_pageCount = new QLabel(this);
    tools->addWidget(m_pageCount);
    tools->addAction(QStringLiteral("▶"), this, [this] { showPage(currentPage() + 1); });
    tools->addAction(QStringLiteral("▶|"), this, [this] { showPage(m_prepared.pageCount() - 1); });
    tools->addSeparator();
    m_zoomBox = new QComboBox(this);
    m_zoomBox->addItems({QStringLiteral("Sayfa Genişliği"), QStringLiteral("Tüm Sayfa")});
    // The first % stays and %1 is replaced, so 75 reads "%75", with the sign in front as in
    // Turkish.
    for (int percent : Percents)
        m_zoomBox->addItem(QStringLiteral("%%1").arg(percent));
    tools->addWidget(m_zoomBox);
    tools->addSeparator();
    m_findText = new QLineEdit(this);
    m_findText->setPlaceholderText(QStringLiteral("Aranacak metin"));
    m_findText->setMaximumWidth(200);
    tools->addWidget(m_findText);
    auto find = [this] {
        if (!m_findText->text().isEmpty() && !findNext(m_findText->text()))
            Messages().showMessage(QStringLiteral("\"%1\" bulunamadı.").arg(m_findText->text()));
    };
    tools->addAction(QStringLiteral("Bul"), this, find);
    connect(m_findText, &QLineEdit::returnPressed, this, find);

    m_view = new ReportPageView(&m_prepared);
    m_scroll = new QScrollArea(this);
    // The scroll area becomes the view's parent and deletes it with itself, so the view is created
    // without a parent.
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_scroll);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &ReportPreview::zoomChosen);
    // The combo box already stands at index 0 once it has items, so this emits no signal; the
    // first fit comes from the resize event when the dialog is shown.
    m_zoomBox->setCurrentIndex(PageWidth);
    updateNavigation();
}

void ReportPreview::showReport(const Report& report, QWidget* parent)
{
    // The inner block closes the progress window before the modal preview opens. A cancelled
    // preparation ends quietly here; other exceptions go on to the caller.
    PreparedReport prepared;
    {
        ReportProgressWindow progress(parent);
        try {
            prepared = report.prepare(progress.stage(QStringLiteral("Rapor hazırlanıyor...")));
        } catch (const ReportCancelled&) {
            return;
        }
    }
    ReportPreview preview(report, std::move(prepared), parent);
    preview.exec();
}

int ReportPreview::currentPage() const
{
    return m_view->page();
}

void ReportPreview::showPage(int page)
{
    // Stepping back from page 0 or on from the last page lands here and changes nothing, but the
    // page box is still set back to the page shown.
    if (page < 0 || page >= m_prepared.pageCount() || page == m_view->page()) {
        updateNavigation();
        return;
    }
    m_view->setPage(page);
    m_scroll->verticalScrollBar()->setValue(0);
    updateNavigation();
}

void ReportPreview::updateNavigation()
{
    // Without the blocker, setting the box would emit valueChanged and call showPage again. The
    // maximum goes first because the box clamps its value to it.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setMaximum(qMax(1, m_prepared.pageCount()));
    m_pageBox->setValue(m_view->page() + 1);
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(m_prepared.pageCount()));
}

void ReportPreview::setZoom(double zoom)
{
    // The combo box is not changed here, so a zoom set directly lasts until the next resize, when
    // the combo's choice is applied again.
    m_view->setZoom(zoom);
}

void ReportPreview::fitPageWidth()
{
    // 40 pixels stay free beside the sheet. A viewport of 880 pixels leaves 840, which on 210 mm
    // paper is 4 pixels per millimetre; divided by the view's own pixels per millimetre, this
    // gives the zoom.
    const double paper = m_prepared.pageLayout.fullRect(QPageLayout::Millimeter).width();
    const int room = m_scroll->viewport()->width() - 40;
    setZoom(room / (paper * ReportPageView::pixelsPerMillimetre()));
}

void ReportPreview::fitWholePage()
{
    // The smaller of the two ratios is taken, so the sheet fits in both directions.
    const QSizeF paper = m_prepared.pageLayout.fullRect(QPageLayout::Millimeter).size();
    const QSize room = m_scroll->viewport()->size() - QSize(40, 40);
    setZoom(qMin(room.width() / paper.width(), room.height() / paper.height()) /
            ReportPageView::pixelsPerMillimetre());
}

void ReportPreview::zoomChosen(int index)
{
    if (index == PageWidth)
        fitPageWidth();
    else if (index == WholePage)
        fitWholePage();
    else if (index >= FirstPercent)
        setZoom(Percents[index - FirstPercent] / 100.0);
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The scroll area learns its new size when the layout runs, after this event.
    QTimer::singleShot(0, this, [this] { zoomChosen(m_zoomBox->currentIndex()); });
}

// The starting page is visited twice, hence one visit more than there are pages. With 3 pages and
// the last find at page 1, item 4, the search takes page 1 from item 5, then pages 2, 0 and 1 from
// item 0. A text that occurs once is therefore found again.
bool ReportPreview::findNext(const QString& text)
{
    // The search goes on from the last find even when another page is shown by now; without a find
    // it starts at the top of the current page.
    int page = m_foundItem < 0 ? currentPage() : m_foundPage;
    int item = m_foundItem + 1;
    // One round over every page, starting after the last find.
    for (int visited = 0; visited <= m_prepared.pageCount(); ++visited) {
        const QVector<PreparedItem>& items = m_prepared.pages[page].items;
        for (; item < items.size(); ++item) {
            if (items[item].kind == ReportItem::Kind::Text &&
                m_prepared.text(items[item]).contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundItem = item;
                // The highlight and the rectangle are asked for by item index alone, so the item's
                // page must be shown first.
                showPage(page);
                m_view->setHighlight(item);
                m_scroll->ensureVisible(m_view->itemRect(item).center().x(),
                                        m_view->itemRect(item).center().y());
                return true;
            }
        }
        page = (page + 1) % m_prepared.pageCount();
        item = 0;
    }
    // The next search starts afresh from the page then shown.
    m_foundItem = -1;
    return false;
}

void ReportPreview::print()
{
    ReportPrinting::printWithDialog(m_prepared, this);
}

void ReportPreview::pageSetup()
{
    // This printer only carries the page layout into the dialog and back; nothing is printed on
    // it.
    QPrinter printer;
    printer.setPageLayout(m_prepared.pageLayout);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_report.setPageLayout(printer.pageLayout());
    PreparedReport prepared = m_report.prepare();
    // Replaced only after the preparation has succeeded, so an exception leaves the shown pages in
    // place.
    m_prepared = std::move(prepared);
    // The last find and the page shown refer to the old pages, so both start over; the paper may
    // have a new size, so a fitted zoom is worked out again.
    m_foundItem = -1;
    m_view->setPage(0);
    zoomChosen(m_zoomBox->currentIndex());
    updateNavigation();
}

void ReportPreview::exportTo(ReportFormat format)
{
    const QString path =
        Messages().saveFileName(ReportExport::fileFilter(format), ReportExport::defaultExtension(format));
    if (path.isEmpty())
        return;
    if (ReportExport::exportPrepared(m_prepared, format, path, this))
        Messages().showMessage(QStringLiteral("Dosyanız ") + path + QStringLiteral(" yoluna kaydedildi"));
}
