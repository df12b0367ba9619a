#pragma once

#include "preparedreport.h"
#include "report.h"

class QIODevice;

// The prepared pages as a PDF document: the declared paper, orientation and margins, fonts
// embedded, the report's title and this program as the document's author and subject.
namespace ReportPdf {

void write(const PreparedReport& report, QIODevice& device, const ReportProgress& progress = {});

// What the document properties name as author and subject.
QString authorName();
QString subjectText();

} // namespace ReportPdf
