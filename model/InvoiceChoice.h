#pragma once
// The customer's electronic-invoice choice (CustomerProfile::invoiceStatus),
// as the profile reads it from the reply's "invoiceOpted": the screens that
// show the invoice switch, the e-invoice notice and the invoice action card
// read it by these names.
#include <cstdint>

namespace kesto::InvoiceChoice {

inline constexpr int32_t receives = 1;        // "Y": she receives e-invoices in the app
inline constexpr int32_t doesNotReceive = 2;  // "N"
inline constexpr int32_t notChosen = 3;       // anything else: not asked yet (the action card asks)

}  // namespace kesto::InvoiceChoice
