/*
 * Runs the paged business search and reports to the caller's block. A call stores the block and
 * either sends at once or, while busy_ is set, only marks itself as waiting. The reply comes back
 * through checkErrorMessageForWebservice, which settles busy_ and waiting_ before the body is
 * read; webserviceResponceParse then appends the merchants to the list, moves the window and calls
 * the block. Failures and an empty first page clear the list and report an empty section. The
 * search text and window are public and read by send at the moment of sending, so the caller must
 * set them before calling.
 */
#include "backend/loyalty/P2BSearchBusinessUnitBL.h"

#include "backend/Utils/ServiceRequest.h"
#include "foundation/ReplyText.h"
#include "foundation/ServiceValueConverter.h"
#include "foundation/Utils/Amounts.h"
#include "platform/Decimal.h"
#include "platform/Json.h"
#include "platform/Localized.h"

namespace kesto {

using platform::Value;

namespace {

constexpr const char* kSearchPath = "saleUnit/searchWithLocation";

std::string replaced(std::string text, char from, char to) {
    for (auto& c : text)
        if (c == from) c = to;
    return text;
}

}  // namespace

P2BSearchBusinessUnitBL::~P2BSearchBusinessUnitBL() {
    if (webAccess_) webAccess_->removeAllConnectionWithCallbackNil();
}

void P2BSearchBusinessUnitBL::callWebserviceGetAllSearchUnitPaginationSearchTextwithBlock(WebserviceCallback block) {
    // Replaced even while a request runs, so only the newest block hears the result.
    setBlockWebserviceCallback(std::move(block));
    if (busy_) {
        // Sent when the running request ends, with the state the caller has set by then.
        waiting_ = true;
        return;
    }
    send();
}

void P2BSearchBusinessUnitBL::send() {
    busy_ = true;
    waiting_ = false;
    if (webAccess_) webAccess_->removeAllConnectionWithCallbackNil();
    webAccess_ = std::make_shared<P2BSearchUserWebAcess>();
    // Held weakly so that a reply arriving after this object is gone is ignored; weak_from_this
    // gives a usable pointer only when a shared_ptr owns the object.
    std::weak_ptr<BaseBO> weakSelf = weak_from_this();
    webAccess_->callWebserviceForP2bSearchBusinessunit(
        strSearchUnit, std::to_string(intStartIndex), std::to_string(intEndIndex),
        Utils::getP2BBaseURL() + kSearchPath, [weakSelf](const CallOutcome& outcome) {
            if (auto self = weakSelf.lock()) self->checkErrorMessageForWebservice(outcome, ServiceTag::searchSaleUnitWithLocation);
        });
}

void P2BSearchBusinessUnitBL::cancelAllOperation() {
    if (webAccess_) webAccess_->removeAllConnectionWithCallbackNil();
    webAccess_.reset();
    busy_ = waiting_ = false;
}

// Several calls made during one request end in a single send, because waiting_ is one flag and
// send clears it. busy_ is cleared first, and send sets it again.
bool P2BSearchBusinessUnitBL::finishAndRunWaiting() {
    busy_ = false;
    if (!waiting_) return false;
    send();
    return true;
}

void P2BSearchBusinessUnitBL::checkErrorMessageForWebservice(const CallOutcome& outcome, int32_t tag) {
    // Comes before the flags are touched, so an outcome that is not for the caller changes no
    // state.
    if (!outcome.reachesCaller()) return;
    // When a waiting call was sent, this reply is dropped unread, errors included.
    if (finishAndRunWaiting()) return;
    if (outcome.kind() != CallOutcome::Kind::replied) {
        errorInSearchWebservice();
        return;
    }
    const auto reply = platform::Json::read(outcome.body().value_or("")).value;
    if (!reply || !reply->isObject()) {
        errorInSearchWebservice();
        return;
    }
    const Value* info = reply->find("responseInfo");
    const int32_t code = errorCodeFromWebservice(info ? std::optional<Value>(*info) : std::nullopt);
    if (code != ReplyCode::success) {
        errorInSearchWebservice();
        manageErrorIncaseoflazyLoading(code);
        return;
    }
    webserviceResponceParse(*reply, tag);
}

void P2BSearchBusinessUnitBL::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    if (tag != ServiceTag::searchSaleUnitWithLocation || !reply) return;
    const Value* result = reply->find("result");
    size_t received = 0;
    if (result && result->isArray()) {
        for (const Value& entry : result->elements()) {
            if (!entry.isObject()) continue;
            arrAllP2brasactionList.push_back(merchantFromEntry(entry));
            ++received;
        }
    }
    // Entries that are no dictionaries were not counted, so a page holding only such entries is
    // treated as empty.
    if (received == 0) {
        if (intStartIndex == 1 || arrAllP2brasactionList.empty()) {
            setNoRecordForMercantSearch();
        } else if (blockWebserviceCallback()) {
            // A later page without results: the list is complete.
            blockWebserviceCallback()(WebserviceObject{}, 0, tag);
        }
        return;
    }
    // Moves by what was received, not by the page size: from 1, ten entries give 11. This is done
    // before the block runs, so a block that asks for the next page straight away gets the new
    // start.
    intStartIndex += static_cast<long>(received);
    intEndIndex = intStartIndex + kPageSize;
    if (blockWebserviceCallback())
        blockWebserviceCallback()(
            BusinessSearchSection{platform::localized("COMPANY_ORGANI"), arrAllP2brasactionList}, 0, tag);
}

void P2BSearchBusinessUnitBL::errorInSearchWebservice() {
    busy_ = false;
    setNoRecordForMercantSearch();
}

void P2BSearchBusinessUnitBL::setNoRecordForMercantSearch() {
    arrAllP2brasactionList.clear();
    if (blockWebserviceCallback())
        blockWebserviceCallback()(BusinessSearchSection{platform::localized("COMPANY_ORGANI"), {}}, 0,
                                  ServiceTag::searchSaleUnitWithLocation);
}

// Works from the number as text: "850.5" gives "850,5 m", while "1500" is scaled to 1.5 before the
// two-digit conversion and " km". Text that is no number gives "".
std::string P2BSearchBusinessUnitBL::distanceText(const std::string& metres) {
    const platform::Decimal value = platform::Decimal::fromString(metres);
    if (value.isNaN()) return "";
    if (Utils::compareFirstNumber(value, platform::Decimal::fromString("999")) <= 0)
        return replaced(metres, '.', ',') + " m";
    return Utils::convertDecimalToTwoDigit(value.multipliedByPowerOf10(-3)) + " km";
}

std::shared_ptr<P2BMerchantInfo> P2BSearchBusinessUnitBL::merchantFromEntry(const Value& entry) {
    auto merchant = std::make_shared<P2BMerchantInfo>();
    merchant->companyName = ReplyText::shown.textOrEmpty(entry, "companyName");
    merchant->saleUnitName = ReplyText::shown.textOrEmpty(entry, "saleUnitName");
    merchant->serialNumber = ServiceValueConverter::getIdentifierText(entry.get("serialNumber"));
    merchant->saleUnitId = ReplyText::shown.textOrEmpty(entry, "saleUnitId");
    if (const Value* distance = entry.find("distance"))
        merchant->distance = distanceText(ReplyText::shown.textOrEmpty(distance));
    if (const Value* logo = entry.find("imageLogo"); logo && logo->isObject())
        merchant->merchantImage = P2PImage::fromValue(*logo);
    // Set directly, without going through a sale-unit type, so saleUnitType stays empty.
    merchant->enumTypeOfMerchant = MerchantType::till;
    return merchant;
}

}  // namespace kesto
