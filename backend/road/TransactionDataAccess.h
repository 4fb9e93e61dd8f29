/*
 * Declares the abstract interface through which callers start merchant operations without
 * depending on the class that carries them out. A serializer and an accessor are supplied through
 * the set-up methods, and each operation then takes its arguments with a completion that receives
 * the result. Nothing is returned directly, so a caller has to continue from the completion.
 */
#pragma once
// The merchant calls of the newer request road (TransactionDataHandler): the
// purchase, due and archive lists, transaction and invoice details, approve,
// reject and authenticate, in-store and in-app payments, the merchant look-up
// and validation, invoice archiving and documents, and the checkout. Every
// operation completes once with one Response. Ids, numbers, prices and
// amounts are texts; indexes are ints. Main thread only.
#include <memory>

#include "backend/road/iSerializableProtocol.h"
#include "backend/road/ResponseCompletion.h"
#include "backend/road/iDataAccessProtocol.h"
#include "backend/road/iSerializerProtocol.h"

namespace kesto {

// Every operation is pure virtual, so a new one must be implemented in each concrete class, test
// doubles included, before that class can be instantiated. Many parameters share the type Text, so
// swapped arguments still compile; check their order at each call.
class TransactionDataAccess {
public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~TransactionDataAccess() = default;

    // Nothing in the app calls it.
    virtual void initWithSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                    std::shared_ptr<iDataAccessProtocol> accessor) = 0;
    // The two overloads share a name, so a derived class that declares only one of them hides the
    // other from calls made through the derived type.
    virtual void assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                  std::shared_ptr<iDataAccessProtocol> accessor) = 0;
    virtual void assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                  std::shared_ptr<iDataAccessProtocol> accessor,
                                  std::shared_ptr<iSerializableProtocol> owner) = 0;

    // Both bounds are plain ints, as in the other list calls, so a swapped start and end is not
    // caught by the compiler.
    virtual void fetchPurchaseListFromIndex(int start, int end, ResponseCompletion completion) = 0;
    virtual void fetchTransactionsForSaleUnitId(const Text& saleUnitId, int start, int end,
                                                ResponseCompletion completion) = 0;
    virtual void fetchTransactionHistoryDetailsForTransactionId(const Text& transactionId,
                                                                ResponseCompletion completion) = 0;
    virtual void fetchDuePaymentListFromIndex(int start, int end, ResponseCompletion completion) = 0;
    virtual void fetchArchivedPaymentListFromIndex(int start, int end, ResponseCompletion completion) = 0;
    virtual void fetchPendingTransactionDetailsForTransactionId(const Text& transactionId,
                                                                ResponseCompletion completion) = 0;
    virtual void rejectRequestForId(const Text& transactionId, ResponseCompletion completion) = 0;
    // Takes a request id, whereas the reject call above takes a transaction id.
    virtual void approveRequestForId(const Text& requestId, ResponseCompletion completion) = 0;
    // The caller passes in the result of the authentication as a flag, as in the two authenticate
    // calls below.
    virtual void authenticatePushNotificationRequestForTransactionId(const Text& transactionId, bool passed,
                                                                     ResponseCompletion completion) = 0;
    virtual void authenticateInAppRequestForTransactionId(const Text& transactionId, bool passed,
                                                          ResponseCompletion completion) = 0;
    virtual void authenticateP2BRequestForTransactionId(const Text& paymentId, const Text& price,
                                                        const Text& transactionText, bool passed,
                                                        ResponseCompletion completion) = 0;
    // Starts with the sale unit id, while initiateCheckOutForTransactionId takes it second, after
    // the transaction id.
    virtual void registerP2BForSalesUnitId(const Text& saleUnitId, const Text& salesUnitNumber,
                                           const Text& amount, ResponseCompletion completion) = 0;
    // The argument is a merchant serial number, although the method name speaks of a sales unit
    // number.
    virtual void registerInAppForSalesUnitNumber(const Text& merchantSerialNumber,
                                                 ResponseCompletion completion) = 0;
    virtual void processInAppForTransactionId(const Text& transactionId, ResponseCompletion completion) = 0;
    virtual void fetchMerchantDetailforSerialNo(const Text& merchantSerialNumber,
                                                ResponseCompletion completion) = 0;
    virtual void validateMerchantForMerchantSerialNo(const Text& merchantSerialNumber,
                                                     ResponseCompletion completion) = 0;
    virtual void archiveTransactionForInvoiceId(const Text& invoiceId, ResponseCompletion completion) = 0;
    virtual void fetchInvoiceDetailForInvoiceId(const Text& invoiceId, ResponseCompletion completion) = 0;
    virtual void fetchInvoiceSecureURLForInvoiceId(const Text& invoiceId, const Text& documentUrl,
                                                   ResponseCompletion completion) = 0;
    virtual void initiateCheckOutForTransactionId(const Text& transactionId, const Text& saleUnitId,
                                                  ResponseCompletion completion) = 0;
};

}  // namespace kesto
