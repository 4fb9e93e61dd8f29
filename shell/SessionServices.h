#pragma once
// What the shell calls of the session around it: the customer profile, the
// session chain's steps, the application business object that sends the back-end
// logout, the BankID page request and the push-token upload, and the watch link.
// The application business object keeps itself alive while its request runs and
// moves a block out before calling it, so the caller may drop the object inside
// the block. Each is reached through ShellServices, where the app installs the real one and
// tests a recording fake. Answers arrive on the main thread, possibly before the
// call returns (an offline request completes at once).

#include "platform/Value.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kesto {

// The shared customer profile.
class CustomerProfileAccess {
public:
    virtual ~CustomerProfileAccess() = default;
    // Resets the profile after a logout.
    virtual void makeCustomerProfileobjectNilAfterlogout() = 0;
    virtual std::string strUserMobileNumber() const = 0;
    virtual void setStrUserMobileNumber(const std::string& number) = 0;
    // Refreshes the user details; the block gets 0 on success, else the failure code.
    virtual void getUserdetailfromWebservice(std::function<void(int code)> block) = 0;

    // What the tab bar and the tab screens read and change.
    // Whether the user details are to be fetched again (set before the first load).
    virtual bool isUserdetailmodified() const = 0;
    virtual void setIsUserdetailmodified(bool modified) = 0;
    // Refreshes the limits; the block gets the reply and 0 on success, else
    // the failure code.
    virtual void getUserLimitsdetailfromWebservice(std::function<void(const std::any& answer, int code)> block) = 0;
    virtual bool isBankIDAuthenticated() const = 0;
    // 3: the customer has not said whether to receive invoices in the app.
    virtual int invoiceStatus() const = 0;
    // The default card has expired.
    virtual bool isCardExpire() const = 0;
    virtual std::string firstName() const = 0;
    virtual std::string lastName() const = 0;
    // The profile picture: its id and update time at the server, whether the
    // customer has one, and the file it was loaded into.
    virtual std::string profilePhotoId() const = 0;
    virtual std::string ProfilePhotoUpdatedTime() const = 0;
    virtual bool isImageAvailable() const = 0;
    virtual bool isImageLoaded() const = 0;
    // The loaded picture's file (nil when none).
    virtual std::optional<std::string> getProfileImage() const = 0;
    virtual void setProfileImage(const std::string& path) = 0;
};

// The session chain's entry points. A completion takes no arguments and runs only
// after a good token reply.
class SessionChainAccess {
public:
    virtual ~SessionChainAccess() = default;
    virtual void openChannelforDHA(bool indicator, std::function<void()> completion) = 0;
    virtual void getRequestToken(bool configure, bool indicator, std::function<void()> completion) = 0;
};

// One application business object: made on demand and dropped after its answer.
// Each block gets 0 on success or the failure code.
class ApplicationCalls {
public:
    virtual ~ApplicationCalls() = default;
    virtual void logOutApplication(std::function<void(int code)> block) = 0;
    // The BankID page address (on mobile or not).
    virtual void getbankidAndbankIdMobileAuthetication(bool bankIdMobile,
                                                       std::function<void(const std::string& url, int code)> block) = 0;
    virtual void updateNotificationToken(const std::string& token, std::function<void(int code)> block) = 0;
};

// The watch link's operations that the shell calls.
class WatchLink {
public:
    virtual ~WatchLink() = default;
    // When the phone supports watch sessions: keeps the default session with the
    // application delegate as its delegate and activates it; answers whether it
    // is supported.
    virtual bool activateWatchSession() = 0;
    // Clears the watch data kept on the phone when the watch app was removed or
    // reinstalled (on every becoming active).
    virtual void removeDataFromIwatch() = 0;
    // Sends a message (a property-list object keyed "dataType") to the watch when
    // it is reachable, else queues it.
    virtual void checkConnectivityAndSendSyncOrAsyncDataToWatch(const platform::Value& message) = 0;
    // The watch asked for a log-on: it replaces the common logout on the idle check.
    virtual void showPasscodeScreenWhenapplicationLoginIwatch() = 0;
};

}  // namespace kesto
