#pragma once
// Merchant payments that start with a push: a web shop's order ("ECOMM"), a
// business's payment request ("P2B") and an invoice ("INVOICE"). A push (or
// the local notification made from one) becomes the app's waiting merchant
// payment, with how the customer reached it: accepted from the button (pay
// at once), rejected from the button (reject at once), or tapped (show).
// Once she is logged on, its details are fetched and the confirm-and-pay
// screen opens half a second later with it; details that say it was paid or
// rejected already open no pay screen, and she is told so. While a payment is
// already in process, a new merchant push is put back to her as a local
// notification.
//
// The loader, the error alert, the start of the payment and the return home
// are the shell manager's. One shared instance (sharedNotificationManagerECOMP2b),
// kept for the process and reset between tests. Main thread only.
#include <memory>
#include <string>

#include "backend/road/Response.h"
#include "model/merchant/P2BTransactionBMO.h"
#include "platform/Timer.h"
#include "shell/MerchantServices.h"

namespace kesto {

class RemoteNotificationECOMP2b : public MerchantPushHandler,
                                  public std::enable_shared_from_this<RemoteNotificationECOMP2b> {
public:
    // The confirm-and-pay screen opens this long after the details arrived.
    static constexpr double kStartDelay = 0.5;

    static std::shared_ptr<RemoteNotificationECOMP2b> sharedNotificationManagerECOMP2b();
    static void resetForTests();

    void receiveEcomP2bNotification(const platform::Value& aps, const std::string& identifier,
                                    const std::string& action) override;
    void setLocalNotificationForEcomP2bNotification(const platform::Value& aps) override;
    void getUserDetailsResponceWithStatusEcom(int code) override;
    void getTransactionDetailForPayment(bool keepOpenFlows) override;
    void callWebservceDetailOfPushNotificationEcom_P2b();
    // Rejects the waiting request without the pay screen.
    // Nothing in the app calls it.
    void rejectNotificationECOM_P2b();

    // The waiting merchant payment, or null.
    static std::shared_ptr<P2BTransactionBMO> pendingPayment();

private:
    void detailsAnswered(const std::shared_ptr<P2BTransactionBMO>& payment, bool requestDetails,
                         const std::shared_ptr<Response>& response);
    void failed(const std::shared_ptr<Response>& response);
    // The waiting payment is dropped and she is told why, with no pay screen.
    void notOffered(int code, const std::string& message);

    // The code a request already paid or rejected is told with, as a
    // person's request is.
    static constexpr int kAlreadyServedCode = 1;

    platform::TimerHandle startTimer_;
};

}  // namespace kesto
