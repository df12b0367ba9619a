#pragma once

#include <QStringList>

// The basket query: the fixed statement over KRT_BASKET with the parameters CID (customer id)
// and CGI (customer group of the discount matrix) that every reopening of BasketGet uses. The
// login window carries these lines; the product screens and the basket screen load them too.
namespace BasketStatement {

QStringList lines();

} // namespace BasketStatement
