#pragma once

#include "quickorder.h"

#include <functional>

class TDM;

// The quick order's statements, all through the data module. Keys are matched in batches against
// the ERP's code keys (KRT_STOK_ANAHTAR, indexed on the key); prices come from each product's
// search result row, as the search screen shows it.
namespace QuickOrderLookup {

// Called after each step with the work done and the work there is; false cancels.
using Progress = std::function<bool(int done, int total)>;

// The keys in one statement; the batch is well below SQL Server's 2,100 parameters.
constexpr int KeysPerStatement = 500;

// The statement that matches `count` keys bound as :K1 ... :Kcount.
QString matchStatement(int count);

// Matches, then prices what matched; false when the dealer cancelled (the order is then left
// as it was before).
bool run(TDM& dm, QuickOrder& order, const Progress& progress = {});

} // namespace QuickOrderLookup
