#pragma once
// What became of a payment on the confirm-and-pay screen, as the screen keeps
// it and the receipt view draws it. Main thread only.
namespace kesto {

enum class PaymentOutcome {
    // Nothing has gone wrong yet: the screen starts here, before Pay.
    notFailedYet,
    paid,
    // The bank refused the payment (its code or words are told).
    refused,
    // She rejected a payment request and the bank took the rejection.
    rejected,
    // Her rejection did not go through.
    rejectFailed,
    // The request failed on the phone and never reached the bank.
    clientError,
    // The bank may have paid, but its answer never came back readable:
    // neither paid nor failed, and she is told to look before paying again.
    unknown,
};

// An outcome other than paid or rejected: the screen waits for her tap.
inline bool isFailure(PaymentOutcome outcome) {
    return outcome == PaymentOutcome::refused || outcome == PaymentOutcome::rejectFailed ||
           outcome == PaymentOutcome::clientError || outcome == PaymentOutcome::unknown;
}

}  // namespace kesto
