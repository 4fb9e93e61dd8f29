/*
 * Turns the programme list reply into entries grouped in two sections, and sends saves and
 * deletions of memberships as arrays of items. Each call stores its block, makes the service
 * object if there is none yet, and passes the outcome with a tag to
 * checkErrorMessageForWebservice; webserviceResponceParse uses the tag to tell a list load from a
 * membership change. After a list load the sections are rebuilt before the block runs, so the
 * block can read them at once. Callbacks hold the objects weakly, so an entry or loader must be
 * kept alive by its owner until the answer arrives.
 */
#include "profile/loyalty/LoyaltyBO.h"

#include "foundation/ReplyText.h"
#include "foundation/ServiceValueConverter.h"
#include "platform/Localized.h"
#include "platform/TextCompare.h"

namespace kesto {

using platform::Value;

namespace {

std::string withoutAny(std::string text, const std::string& characters) {
    std::erase_if(text, [&](char c) { return characters.find(c) != std::string::npos; });
    return text;
}

// Gives null at the first level that is absent or of the wrong type, so callers treat a missing
// and a malformed list alike. The pointer leads into `reply` and must not outlive it.
const Value* listOf(const Value& reply, const char* key) {
    const Value* result = reply.isObject() ? reply.find("result") : nullptr;
    const Value* list = result && result->isObject() ? result->find(key) : nullptr;
    return list && list->isArray() ? list : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- one programme

void LoyaltyBO::parserLoyaltyObject(const Value& item) {
    // Nothing below is sure to set these two, so values from an earlier parse have to go first.
    // Enrolment number, action and type are not touched here; parserDetailofLoyalty sets them.
    strMemberId.clear();
    strLoyaltyImageUrl.clear();
    strLoyaltyId = ReplyText::shown.textOrEmpty(item, "programID");
    strLoyaltyName = ReplyText::shown.textOrEmpty(item, "loyaltyProgramName");
    strLoyaltyDes = ReplyText::shown.textOrEmpty(item, "loyaltyProgramDescription");
    // Logo id 12 updated on "2020-01-02 03:04:05.6" gives "12/202001020304056".
    const Value* picture = item.find("loyaltyImageRepresentation");
    if (picture && picture->isObject()) {
        // The update time makes a changed logo a new picture for the cache.
        strLoyaltyImageUrl = ReplyText::shown.textOrEmpty(*picture, "logoId") + "/" +
                             withoutAny(ReplyText::shown.textOrEmpty(*picture, "updatedOn"), " :-.");
    }
}

Value LoyaltyBO::saveItem(const std::string& memberId) const {
    // An "ADD" item leaves the enrolment number out altogether; the item below always carries the
    // field.
    if (strAction == "ADD")
        return Value::object({{"programID", strLoyaltyId}, {"action", "ADD"}, {"memberID", memberId}});
    // A membership the back end gave no enrolment number is sent with an empty one.
    return Value::object({{"programID", strLoyaltyId},
                          {"action", strAction},
                          {"memberID", memberId},
                          {"enrolmentNumber", strEnrolmentNumber.value_or("")}});
}

// Takes the stored strMemberId, where saveItem takes the id to be saved as a parameter, and sends
// "DELETE" whatever strAction holds.
Value LoyaltyBO::deleteItem() const {
    return Value::object({{"programID", strLoyaltyId},
                          {"action", "DELETE"},
                          {"memberID", strMemberId},
                          {"enrolmentNumber", strEnrolmentNumber.value_or("")}});
}

void LoyaltyBO::chekMemoryForWebAcessLayer() {
    if (!webAcessLoyalty_) webAcessLoyalty_ = std::make_shared<LoyaltyWebAcessBL>();
}

void LoyaltyBO::addUpdateDeleteWithText(const std::string& memberId, WebserviceCallback block) {
    setBlockWebserviceCallback(std::move(block));
    chekMemoryForWebAcessLayer();
    // The entry has to be owned by a shared_ptr: otherwise this pointer is empty and the answer is
    // dropped. If the entry is released during the call, its block is not run.
    std::weak_ptr<BaseBO> weakSelf = weak_from_this();
    webAcessLoyalty_->addUpdateDeleteLoyaltyForUser(Value::array({saveItem(memberId)}),
                                                    [weakSelf](const CallOutcome& outcome) {
                                                        if (auto self = weakSelf.lock())
                                                            self->checkErrorMessageForWebservice(
                                                                outcome, ServiceTag::enrollLoyaltyDetails);
                                                    });
}

// Handles the answer to this entry's own save. The reply body is not read and no field of the
// entry changes here, so the caller has to update the entry or load the list again to show the
// saved id.
void LoyaltyBO::webserviceResponceParse(const std::optional<Value>&, int32_t tag) {
    if (tag != ServiceTag::enrollLoyaltyDetails) return;
    if (auto block = blockWebserviceCallback()) block({}, 0, tag);
}

// ---------------------------------------------------------------- the list

std::string LoyaltyBL::enrolledTitle() { return platform::localized("MY_LOYALTY_PROGRAMS"); }
std::string LoyaltyBL::availableTitle() { return platform::localized("AVAILABLE_LOYALTY_PROGRAMS"); }

void LoyaltyBL::checkmemoryForLoyalty() {
    if (!webAcessLoyalty_) webAcessLoyalty_ = std::make_shared<LoyaltyWebAcessBL>();
}

void LoyaltyBL::retriveAllLoyaltyWithBlock(WebserviceCallback block) {
    setBlockWebserviceCallback(std::move(block));
    checkmemoryForLoyalty();
    std::weak_ptr<BaseBO> weakSelf = weak_from_this();
    webAcessLoyalty_->retriveAllLoyaltyListForUsercompletionBlock([weakSelf](const CallOutcome& outcome) {
        if (auto self = weakSelf.lock()) self->checkErrorMessageForWebservice(outcome, ServiceTag::getUserLoyalty);
    });
}

// Null entries are skipped. An empty list would still call the service with an empty array, so the
// caller should check that there is something to delete.
void LoyaltyBL::deleteLoyalty(const std::vector<std::shared_ptr<LoyaltyBO>>& entries, WebserviceCallback block) {
    Value::Elements items;
    for (const auto& entry : entries)
        if (entry) items.push_back(entry->deleteItem());
    setBlockWebserviceCallback(std::move(block));
    checkmemoryForLoyalty();
    std::weak_ptr<BaseBO> weakSelf = weak_from_this();
    webAcessLoyalty_->addUpdateDeleteLoyaltyForUser(Value::array(std::move(items)), [weakSelf](const CallOutcome& outcome) {
        if (auto self = weakSelf.lock()) self->checkErrorMessageForWebservice(outcome, ServiceTag::enrollLoyaltyDetails);
    });
}

// The request is removed before the block runs, because the block may start the next call on the
// same service object. A list answer without a body leaves the old sections in place and still
// reports code 0.
void LoyaltyBL::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    if (tag == ServiceTag::enrollLoyaltyDetails) {
        removeRequest();
    } else if (tag == ServiceTag::getUserLoyalty) {
        removeRequest();
        if (reply) parserDetailofLoyalty(*reply);
    } else {
        return;
    }
    // `block` is a copy, so it stays alive while it runs even if it starts another call that
    // replaces the stored one.
    if (auto block = blockWebserviceCallback()) block({}, 0, tag);
}

void LoyaltyBL::removeRequest() {
    if (webAcessLoyalty_) webAcessLoyalty_->removeConnection();
}

// Works in two passes: each available programme starts as not enrolled, then each enrolled item
// upgrades the first programme with the same id. With programmes 1, 2 and 3 available and 2
// enrolled, the sections are {2} and {1, 3}. An enrolled item that matches no available programme
// adds no entry.
void LoyaltyBL::parserDetailofLoyalty(const Value& reply) {
    arrListLoyalty_.clear();
    std::vector<std::shared_ptr<LoyaltyBO>> working;
    if (const Value* available = listOf(reply, "availableLoyalty")) {
        for (const Value& item : available->elements()) {
            auto entry = std::make_shared<LoyaltyBO>();
            entry->loyaltyType = false;
            entry->strAction = "ADD";
            entry->parserLoyaltyObject(item);
            working.push_back(std::move(entry));
        }
    }
    if (const Value* enrolled = listOf(reply, "enrolledLoyalty")) {
        for (const Value& item : enrolled->elements()) {
            // The programme by its id as text, ignoring letter case (7 and "7"
            // are one programme); no wildcards.
            const std::string key = ReplyText::shown.textOrEmpty(item, "programID");
            for (auto& entry : working) {
                if (platform::TextCompare::caseInsensitiveCompare(entry->strLoyaltyId, key) != 0) continue;
                const Value* number = item.find("enrolmentNumber");
                // A missing or null number leaves the optional unset, and saveItem and deleteItem
                // then send an empty text.
                if (number && !number->isNull())
                    entry->strEnrolmentNumber = ReplyText::described.textOrEmpty(number);
                entry->loyaltyType = true;
                entry->strAction = "EDIT";
                entry->strMemberId = ServiceValueConverter::getIdentifierText(item.get("memberID"));
                break;
            }
        }
    }
    if (working.empty()) return;
    Section mine{enrolledTitle(), {}};
    Section others{availableTitle(), {}};
    for (auto& entry : working) (entry->loyaltyType ? mine : others).second.push_back(entry);
    // An empty section is left out, so the enrolled one, when there is one, is at the front. The
    // list screen relies on this when it decides whether to offer Edit.
    if (!mine.second.empty()) arrListLoyalty_.push_back(std::move(mine));
    if (!others.second.empty()) arrListLoyalty_.push_back(std::move(others));
}

}  // namespace kesto
