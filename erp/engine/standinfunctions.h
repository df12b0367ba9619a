#pragma once

struct sqlite3;

// Registers the ERP's scalar functions on a connection to a stand-in database:
//   GET_ISKONTOLU_FIYAT(amount, d1, d2, d3, d4, d5)  amount after five chained percent discounts
//                                                    (a null rate counts as 0; a null amount gives null)
//   TR_UPPER(text)                                   Turkish upper case (i -> İ, ı -> I)
// Every connection that opens a stand-in file must register them before running its procedures.
void registerStandInFunctions(sqlite3* db);
