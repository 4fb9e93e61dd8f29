#pragma once
// The merchant part of the back-end double's world: the sale units (tills,
// web shops, billers and merchant apps, each with its serial number) and the
// payments between them and the customers (purchases, payment requests,
// web-shop orders and invoices) with their state. Seeded from the fixture's
// "merchant" section; the merchant handlers change it, so a payment that one
// call approves, rejects or archives leaves the due list and shows in the
// list that the next call reads.
//
// Plain values inside the World, guarded by the double's lock.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/server/FixtureReader.h"

namespace kesto::sim {

struct SaleUnit {
    std::string saleUnitId;
    std::string serialNumber;
    std::string saleUnitName;
    std::string saleUnitType;  // "1" till, "2" merchant app, "5" web shop, "6" biller
    std::string companyName;
    std::string orgNumber;
    std::string website;
    std::string status = "100";  // the merchant's account status as the back end writes it
    bool canCheckout = false;
    int64_t logoId = 0;  // 0: no logo
    std::string logoUpdatedOn;
    std::string address1, address2, postalCode, city;
    // Where the business is, in decimal degrees as text ("": not placed); the
    // business search finds tills by it.
    std::string latitude, longitude;
    // The merchant app that may open in-app payments for this sale unit ("": none).
    std::string appId;
    std::string appIdentifier;
};

// What a payment is decides which calls act on it: a purchase the customer
// started (at a till or from a merchant app), or what a merchant asks the
// customer to pay (a payment request, a web-shop order, an invoice).
enum class PaymentKind { purchase, request, webShop, invoice };

// The transaction statuses the double moves payments between.
namespace PaymentStatus {
inline constexpr int paid = 3;
inline constexpr int rejected = 4;
inline constexpr int due = 5;  // also a registered purchase that is not processed yet
inline constexpr int archived = 20;
inline constexpr int expired = 21;
}  // namespace PaymentStatus

// The check-out states of a reserved purchase, as replies write them.
namespace CheckOut {
inline constexpr const char* done = "ITEM_ALREADY_CHECKED_OUT";
inline constexpr const char* open = "ITEM_NOT_CHECKED_OUT";
inline constexpr const char* notApplicable = "CHECKOUT_NOT_APPLICABLE";
}  // namespace CheckOut

struct MerchantPayment {
    std::string customer;  // mobile number
    std::string saleUnitId;
    PaymentKind kind = PaymentKind::purchase;
    std::string kestoTransactionId;
    std::string kestoInvoiceId;     // invoices
    std::string netsTransactionId;  // a registered till payment, until it is processed
    std::string action;             // a merchant-app payment: "sale" or "reserve"
    int64_t amount = 0;             // øre
    std::string transactionText;
    std::string orderId;
    std::string timeStamp;  // "dd.MM.yyyy HH:mm:ss:SSS"
    std::string dueDate;    // invoices, same form
    std::string invoiceURL;
    int status = PaymentStatus::due;
    std::string checkOut = CheckOut::notApplicable;
    std::string checkOutTime;
    // Approving answers an address to authenticate at; the payment is made
    // by the authenticate call that follows.
    bool needs3DSecure = false;
    bool awaitingAuthentication = false;
    std::string paymentCardId;
    std::string cardType;
    std::string cardNumber;  // in clear; replies carry it enciphered under the token's data key

    // Waiting for the customer: a merchant's request, order or invoice still open.
    bool isDue() const {
        return kind != PaymentKind::purchase &&
               (status == PaymentStatus::due || status == PaymentStatus::expired);
    }
    // In the purchase history: neither waiting, nor archived, nor a till or
    // merchant-app payment registered but not yet processed.
    bool isSettled() const {
        return status != PaymentStatus::due && status != PaymentStatus::expired &&
               status != PaymentStatus::archived;
    }
};

struct MerchantWorld {
    std::vector<SaleUnit> saleUnits;
    std::vector<MerchantPayment> payments;
    uint64_t idCounter = 0;
    // Scripted till registrations: with an address, every registered till
    // payment needs the card issuer's 3-D Secure page at that address (the
    // reply carries it as "terminalUrl") and is paid only by a process call
    // that says 3-D Secure was passed; the next `tillBankIdRefusals` process
    // calls answer 9136 (the transaction limit needs BankID) and leave the
    // payment waiting.
    std::string tillSecureAddress;
    int tillBankIdRefusals = 0;
    // A code the till process answers instead of paying ("": it pays), such as
    // a card refusal.
    std::string tillProcessRefusal;
    // The surcharge a till registration answers, in kroner ("2.50").
    std::string tillSurchargeFee = "2.50";
    // How the card issuer's pages of merchant payments end (a till's, and
    // that of a request, a web-shop order or an invoice that needs 3-D
    // Secure): "OK", "Cancel", or anything else for a failed check (the
    // app's page loads it).
    std::string issuerOutcome = "OK";

    const SaleUnit* saleUnitWithId(const std::string& saleUnitId) const;
    const SaleUnit* saleUnitWithSerialNumber(const std::string& serialNumber) const;
    // The customer's payment with that id; nullptr when the customer has none.
    MerchantPayment* paymentWithTransactionId(const std::string& customer, const std::string& transactionId);
    MerchantPayment* paymentWithInvoiceId(const std::string& customer, const std::string& invoiceId);
    MerchantPayment* paymentWithNetsId(const std::string& customer, const std::string& netsTransactionId);
    // The customer's payments that `keep` accepts, newest first.
    std::vector<const MerchantPayment*> paymentsOf(
        const std::string& customer, const std::function<bool(const MerchantPayment&)>& keep) const;
    // The customer's payments with status due (from one sale unit, when given).
    int64_t dueCount(const std::string& customer, const std::string& saleUnitId = "") const;

    // A new payment's time stamp: one minute after the newest the world
    // holds, so what the double makes is always the newest, whatever the
    // clock of the machine says.
    std::string nextTimeStamp() const;
    // Settles a payment now with `status`: it leaves the due list and is the
    // newest in the purchase history.
    void settle(MerchantPayment& payment, int status);
    // A new id, "<prefix>-<n>".
    std::string newId(const std::string& prefix);
};

// Where the card issuer's page of a payment that needs 3-D Secure lies (the
// approve call answers it): this address with the payment's transaction id
// after it.
inline constexpr const char* kIssuerPageAddress = "https://3ds.kesto.test/acs/";

// Where the card issuer's page of a merchant payment sends the browser: the
// app's return address with the payment's id (the processor's for a
// registered till payment, the transaction's for a request, a web-shop order
// or an invoice that needs 3-D Secure) and the scripted outcome; nullopt for
// an address that is no such page.
std::optional<std::string> issuerPageRedirect(const MerchantWorld& world, const std::string& address,
                                              const std::string& redirectURL);

// Seeds `world` from the fixture's "merchant" section.
void seedMerchantWorld(MerchantWorld& world, const FixtureReader& section);

// "dd.MM.yyyy HH:mm:ss:SSS" rearranged so that texts sort by time
// ("yyyyMMddHHmmssSSS"); "" for a text of another form.
std::string sortableTimeStamp(const std::string& timeStamp);

}  // namespace kesto::sim
