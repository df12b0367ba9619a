#pragma once

class MessageService;
class QuickOrder;
class TDM;

// "Sepete Ekle" of the quick order: every found line goes into the basket through the basket
// entry, at the price its search row gave, all in one transaction, so a failure leaves the basket
// as it was. Products the basket already holds are asked about once for all of them: add the
// list's quantity to the basket's, or put it in place of the basket's.
namespace QuickOrderBasket {

enum class Outcome
{
    Added,
    NothingToAdd
};

// Marks the lines put into the basket as added and reopens the basket. Throws the database's
// error after rolling back.
Outcome add(TDM& dm, MessageService& messages, QuickOrder& order);

} // namespace QuickOrderBasket
