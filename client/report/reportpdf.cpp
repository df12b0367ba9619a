#include "reportpdf.h"

#include "reportcancelled.h"
#include "reportpainter.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <stdexcept>

namespace {

constexpr int Resolution = 600;

// A text of the document information dictionary: UTF-16 with its byte order mark, in hex.
QByteArray pdfText(const QString& text)
{
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// Qt's writer has no author or subject. They are added as an incremental update, the PDF's own
// way of amending a finished file: a new version of the information dictionary, its
// cross-reference entry and a trailer that points back to the first one.
QByteArray withDocumentInformation(const QByteArray& pdf, const QString& title)
{
    static const QRegularExpression trailer(
        QStringLiteral("trailer\\s*<<(.*?)>>\\s*startxref\\s*(\\d+)\\s*%%EOF\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString tail = QString::fromLatin1(pdf.right(1024));
    const QRegularExpressionMatch match = trailer.match(tail);
    static const QRegularExpression info(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression root(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    const QString dictionary = match.captured(1);
    const QRegularExpressionMatch infoMatch = info.match(dictionary);
    const QRegularExpressionMatch rootMatch = root.match(dictionary);
    const QRegularExpressionMatch sizeMatch = size.match(dictionary);
    if (!match.hasMatch() || !infoMatch.hasMatch() || !rootMatch.hasMatch() || !sizeMatch.hasMatch())
        return pdf; // not the layout Qt writes: leave the document as it is

    QByteArray update = pdf;
    if (!update.endsWith('\n'))
        update += '\n';
    const qsizetype objectAt = update.size();
    const QByteArray number = infoMatch.captured(1).toLatin1();
    update += number + " 0 obj\n<<\n/Title " + pdfText(title) + "\n/Author " +
              pdfText(ReportPdf::authorName()) + "\n/Subject " + pdfText(ReportPdf::subjectText()) +
              "\n/Creator " + pdfText(ReportPdf::authorName()) +
              "\n/CreationDate (D:" + QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss").toLatin1() +
              "Z)\n>>\nendobj\n";
    const qsizetype xrefAt = update.size();
    update +=
        "xref\n" + number + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + sizeMatch.captured(1).toLatin1() + "\n/Info " + number +
              " 0 R\n/Root " + rootMatch.captured(1).toLatin1() + " 0 R\n/Prev " +
              match.captured(2).toLatin1() + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return update;
}

} // namespace

namespace ReportPdf {

QString authorName()
{
    return QStringLiteral("B2BClient");
}

QString subjectText()
{
    return QStringLiteral("B2BClient PDF raporu");
}

void write(const PreparedReport& report, QIODevice& device, const ReportProgress& progress)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        writer.setPageLayout(report.pageLayout);
        writer.setTitle(report.title);
        writer.setCreator(authorName());
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("PDF yazıcısı başlatılamadı");
        // The writer's painter starts at the printable area.
        const ReportPainter pages(report, Resolution / 25.4, QPointF(0, 0));
        for (int page = 0; page < report.pageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            pages.paintPage(painter, page);
            if (progress && !progress(page + 1, report.pageCount()))
                throw ReportCancelled();
        }
        painter.end();
    }
    const QByteArray pdf = withDocumentInformation(buffer.data(), report.title);
    if (device.write(pdf) != pdf.size())
        throw std::runtime_error(device.errorString().toStdString());
}

} // namespace ReportPdf
