#pragma once

// The screen whose current row a shared product dialog (inspection, history, picture) shows.
enum class ProductOrigin
{
    // The search screen's active result set.
    Search,
    // The campaign list.
    Campaign,
    // The advertised product the dealer clicked.
    Advertisement,
    // The basket screen's lines.
    Basket
};
