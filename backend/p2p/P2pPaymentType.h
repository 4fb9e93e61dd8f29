#pragma once
// The payment kind of a person-to-person payment (a person's paymentType),
// named once for every layer that sets or reads it: the person-to-person
// service classes choose the call and its fields by it, the person and the
// screens of person-to-person payments and of split bill set and read it.
// The kinds' rules stand beside them. Plain constants; no state.

namespace kesto {

namespace P2pPaymentType {
inline constexpr int sendMoney = 1;
inline constexpr int requestMoney = 2;
inline constexpr int settlementSend = 3;     // a group settlement line she pays
inline constexpr int settlementRequest = 4;  // a group settlement line she asks for
inline constexpr int payRequest = 5;         // pay a money request the person sent
}  // namespace P2pPaymentType

// Kinds that pay (a card pays, a fee is charged, the payment is registered first).
inline bool isPayingKind(int paymentType) {
    return paymentType == P2pPaymentType::sendMoney || paymentType == P2pPaymentType::settlementSend ||
           paymentType == P2pPaymentType::payRequest;
}
// Kinds that ask for money (the money goes to her payout account).
inline bool isRequestingKind(int paymentType) {
    return paymentType == P2pPaymentType::requestMoney || paymentType == P2pPaymentType::settlementRequest;
}
// Kinds whose amount she types (whole kroner, digits only).
inline bool hasTypedAmount(int paymentType) {
    return paymentType == P2pPaymentType::sendMoney || paymentType == P2pPaymentType::requestMoney;
}
// Kinds whose amount the opener gives (a settlement line, a request received):
// shown and locked, never typed.
inline bool hasOpenersAmount(int paymentType) {
    return paymentType == P2pPaymentType::settlementSend || paymentType == P2pPaymentType::settlementRequest ||
           paymentType == P2pPaymentType::payRequest;
}

}  // namespace kesto
