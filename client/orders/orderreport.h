#pragma once

#include "report.h"

class Dataset;

// "Sipariş Raporu" on A4 portrait with 10 mm margins: the order's header row under the page's
// headings, on the scroll-bar colour, then its lines on the inactive-caption colour, and the
// date, time and page number at the foot of every page.
namespace OrderReport {

// headers: the orders to print (the screen filters them down to the focused one); lines: linked
// to headers, so that it holds the lines of the order being printed.
Report layout(Dataset* headers, Dataset* lines);

} // namespace OrderReport
