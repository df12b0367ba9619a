#pragma once

// Amounts of money as the ERP hands them over: doubles read from decimal columns, computed in
// floating point and handed back to decimal parameters. This is the only place that rounds an
// amount to cents; every screen, text and order line goes through it.
namespace Money {

// Multiplied by 100, rounded to the nearest integer with exact halves going to the even integer,
// divided by 100. "Exact" is meant of the double the multiplication gives: 2.125 * 100 is
// exactly 212.5 and goes to 2.12, while 1.015 * 100 is 101.49999999999999 and goes to 1.01. Never
// answers -0.
double roundToCents(double amount);

} // namespace Money
