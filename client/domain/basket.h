#pragma once

#include <QString>

class TDM;

// The dealer's basket in the ERP: every reopening of the shared basket dataset goes through here.
namespace Basket {

// Closes BasketGet, sets the basket query (all lines of the customer), binds CID and CGI from
// the session's customer record and opens it.
void reopen(TDM& dm);
// The same with only the approved lines.
void reopenApproved(TDM& dm);
// The approved lines, read for sending them: inside the caller's transaction the lines stay
// locked against changes from another computer of the customer until it ends (update locks on
// SQL Server; the stand-in's transaction already keeps other writers out).
void reopenApprovedForOrder(TDM& dm);
// One write of a basket line through the basket procedure. The callers differ on purpose only in
// the amount: each states its own rule.
struct LineWrite
{
    enum class Kind
    {
        // A new line (or the product's line overwritten) with the terms below.
        New,
        // Quantity, price, amount and approval of the existing line; its discounts, campaign and
        // discounted prices and VAT stay as stored.
        Update
    };
    Kind kind = Kind::Update;
    int customerId = 0;
    int productId = 0;
    double quantity = 0;
    double price = 0;
    double amount = 0;
    bool approved = false;
    // A new line's terms.
    double discount1 = 0;
    double discount2 = 0;
    double vatRate = 0;
};
// Writes one line through the basket procedure (BasketInsert).
void writeLine(TDM& dm, const LineWrite& line);
// Rewrites every row of BasketGet as it is open now through the basket procedure in update
// mode, then reopens the full basket.
void recalculate(TDM& dm);
// Removes one basket line by its id.
void removeLine(TDM& dm, int lineId);
// The number of basket lines of the customer.
int lineCount(TDM& dm);
// "Sepetim(" + count + ")".
QString caption(int count);

} // namespace Basket
