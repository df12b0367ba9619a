#pragma once

#include "productorigin.h"

#include <QString>
#include <functional>

class Dataset;
class MessageService;
class TDM;

// The product that goes into the basket and its price, as the inspection dialog's mode gives
// them: search results and advertisements at the dealer's net price with the customer's two
// discount rates, campaign products at their campaign price without discounts.
struct BasketProduct
{
    int productId = 0;
    double unitPrice = 0;
    double vatRate = 0;
    double discount1 = 0;
    double discount2 = 0;
    // False when the row has no price (null): such a product never goes into the basket, rather
    // than at 0,00 TL.
    bool priced = true;

    // A campaign row: its DOVIZLITL; any other row: its ISKONTOLUSU with the customer's discounts.
    static BasketProduct fromRow(TDM& dm, ProductOrigin origin, Dataset& row);
    // Opens reklamurun on the product's search result row for the signed-in dealer: today's price
    // as the search screen shows it. False when the catalogue no longer sells the product (no
    // row, or no price).
    static bool openSearchRow(TDM& dm, int productId);
};

// Puts products into the dealer's basket and changes or removes basket lines, always through
// the basket procedure or a plain delete, and reopens the basket after every change.
class BasketLineEntry
{
public:
    enum class Result
    {
        Added,
        Increased,
        QuantityChanged,
        Deleted,
        Declined,
        NotNumeric,
        NoPrice,
        NothingToDo
    };

    BasketLineEntry(TDM& dm, MessageService& messages);

    // Starts the main window's basket-count refresh.
    void setBasketChanged(std::function<void()> callback) { m_basketChanged = std::move(callback); }

    // What to do when the product is in the basket already.
    enum class ExistingLine
    {
        AskBeforeIncreasing,
        Increase
    };

    // Throws std::invalid_argument when the locale rejects a quantity that passed the numeric test.
    Result addProduct(const BasketProduct& product, const QString& quantityText);
    // A quantity known as a number: a new line, or the existing line increased (after the question,
    // or at once when the caller asked the dealer once for several products). Leaves the basket
    // dataset as it was; the caller reopens it after its last product. A product without a price
    // writes nothing and answers NoPrice; the caller tells the dealer.
    Result putProduct(const BasketProduct& product, double quantity, ExistingLine existingLine);
    // On the current line of the basket dataset.
    Result changeQuantity();
    Result deleteLine();

private:
    TDM& m_dm;
    MessageService& m_messages;
    std::function<void()> m_basketChanged;
};
