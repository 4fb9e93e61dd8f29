#pragma once
// The newer road's client for everything a user does with merchants (see
// TransactionDataAccess). Every call posts JSON to the merchant base and
// answers with a Response around its owner (the invoice-document call: around
// a new P2BInvoiceSecureURLInfo). The session token travels in the
// "Authorization" header, in the body ("tokenID": the in-store register and
// process calls) or both (the merchant validation).
//
// A call is not sent, and completes on a later turn with the local failure
// (client error "CE_1000"), when the owner's merchant kind has no endpoint for
// a reject, approve or authenticate, or when a body built from a fixed list
// of values misses one of them. Bodies made by request models leave out each
// missing key by itself.
//
// Ownership: see BaseDataHandler; made per call by P2PDataHandlerFactory.
// Main thread only.
#include "backend/merchant/MerchantType.h"
#include "backend/road/BaseDataHandler.h"
#include "backend/road/TransactionDataAccess.h"

namespace kesto {

class P2BTransactionRequest;

class TransactionDataHandler : public BaseDataHandler, public TransactionDataAccess {
public:
    void initWithSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                            std::shared_ptr<iDataAccessProtocol> accessor) override;
    void assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                          std::shared_ptr<iDataAccessProtocol> accessor) override;
    void assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                          std::shared_ptr<iDataAccessProtocol> accessor,
                          std::shared_ptr<iSerializableProtocol> owner) override;

    void fetchPurchaseListFromIndex(int start, int end, ResponseCompletion completion) override;
    void fetchTransactionsForSaleUnitId(const Text& saleUnitId, int start, int end,
                                        ResponseCompletion completion) override;
    void fetchTransactionHistoryDetailsForTransactionId(const Text& transactionId,
                                                        ResponseCompletion completion) override;
    void fetchDuePaymentListFromIndex(int start, int end, ResponseCompletion completion) override;
    void fetchArchivedPaymentListFromIndex(int start, int end, ResponseCompletion completion) override;
    void fetchPendingTransactionDetailsForTransactionId(const Text& transactionId,
                                                        ResponseCompletion completion) override;
    void rejectRequestForId(const Text& transactionId, ResponseCompletion completion) override;
    void approveRequestForId(const Text& requestId, ResponseCompletion completion) override;
    void authenticatePushNotificationRequestForTransactionId(const Text& transactionId, bool passed,
                                                             ResponseCompletion completion) override;
    void authenticateInAppRequestForTransactionId(const Text& transactionId, bool passed,
                                                  ResponseCompletion completion) override;
    void authenticateP2BRequestForTransactionId(const Text& paymentId, const Text& price,
                                                const Text& transactionText, bool passed,
                                                ResponseCompletion completion) override;
    void registerP2BForSalesUnitId(const Text& saleUnitId, const Text& salesUnitNumber, const Text& amount,
                                   ResponseCompletion completion) override;
    void registerInAppForSalesUnitNumber(const Text& merchantSerialNumber,
                                         ResponseCompletion completion) override;
    void processInAppForTransactionId(const Text& transactionId, ResponseCompletion completion) override;
    void fetchMerchantDetailforSerialNo(const Text& merchantSerialNumber,
                                        ResponseCompletion completion) override;
    void validateMerchantForMerchantSerialNo(const Text& merchantSerialNumber,
                                             ResponseCompletion completion) override;
    void archiveTransactionForInvoiceId(const Text& invoiceId, ResponseCompletion completion) override;
    void fetchInvoiceDetailForInvoiceId(const Text& invoiceId, ResponseCompletion completion) override;
    void fetchInvoiceSecureURLForInvoiceId(const Text& invoiceId, const Text& documentUrl,
                                           ResponseCompletion completion) override;
    void initiateCheckOutForTransactionId(const Text& transactionId, const Text& saleUnitId,
                                          ResponseCompletion completion) override;

    // The in-store process call's amount: blanks (plain and no-break spaces)
    // removed and "," made "."; nil stays nil.
    static Text normalisedPrice(const Text& price);

private:
    // The owner's merchant kind; 0 without an owner that knows one.
    MerchantType merchantType() const;
    // Sets the owner's transaction's removal mark.
    std::function<void()> markForRemoval() const;

    // Posts `body` (nil: it could not be built, so nothing is sent) to `path`
    // on the merchant base.
    void post(const std::string& path, const platform::HeaderList& headers,
              const std::optional<platform::Value>& body, std::function<void()> afterParsedReply,
              ResponseCompletion completion, std::shared_ptr<iSerializableProtocol> result);
    void post(const std::string& path, const platform::HeaderList& headers,
              const std::optional<platform::Value>& body, std::function<void()> afterParsedReply,
              ResponseCompletion completion);
    void fetchPage(const std::string& path, int start, int end, ResponseCompletion completion);
    void postTransactionRequest(const std::string& path, const P2BTransactionRequest& request,
                                std::function<void()> afterParsedReply, ResponseCompletion completion);
};

}  // namespace kesto
