/*
 * Checks the requested type, builds a handler by its class name, and wires it with a serializer
 * and a data accessor before handing it out. The four create methods differ in the types they
 * accept and in whether they pass an owner; make() does the shared work. A handler leaves make()
 * only after assignSerializer() has run, while handlerNamed() gives out a bare one.
 */
#include "backend/road/P2PDataHandlerFactory.h"

#include <functional>
#include <map>

#include "backend/application/ApplicationDataHandler.h"
#include "backend/merchant/TransactionDataHandler.h"
#include "backend/road/DataHandler.h"
#include "backend/road/JsonSerializer.h"

namespace kesto {

namespace {

constexpr int kStandardType = 0;
constexpr int kOwnerlessApplicationType = 1;

// The owner comes as a pointer to tell two cases apart: nullptr picks the assignSerializer()
// without an owner, while the address of an empty caller still picks the one with an owner.
template <typename Access>
std::shared_ptr<Access> make(const char* className, const std::shared_ptr<iSerializableProtocol>* owner) {
    // The cast gives nullptr both for an unknown name and for a handler that does not implement
    // Access, so one test covers both.
    auto handler = std::dynamic_pointer_cast<Access>(P2PDataHandlerFactory::handlerNamed(className));
    if (!handler) return nullptr;
    auto serializer = std::make_shared<JsonSerializer>();
    auto accessor = std::make_shared<DataHandler>();
    if (owner) {
        handler->assignSerializer(serializer, accessor, *owner);
    } else {
        handler->assignSerializer(serializer, accessor);
    }
    return handler;
}

}  // namespace

std::shared_ptr<BaseDataHandler> P2PDataHandlerFactory::handlerNamed(const std::string& className) {
    // The table is built once and holds functions, not handlers, so each lookup that finds a name
    // makes a new object.
    static const std::map<std::string, std::function<std::shared_ptr<BaseDataHandler>()>, std::less<>>
        classes = {
            {"TransactionDataHandler", [] { return std::make_shared<TransactionDataHandler>(); }},
            {"ApplicationDataHandler", [] { return std::make_shared<ApplicationDataHandler>(); }},
        };
    const auto found = classes.find(className);
    return found == classes.end() ? nullptr : found->second();
}

std::shared_ptr<TransactionDataAccess> P2PDataHandlerFactory::createTransactionDataHandlerForType(int type) {
    if (type != kStandardType) return nullptr;
    return make<TransactionDataAccess>("TransactionDataHandler", nullptr);
}

std::shared_ptr<TransactionDataAccess> P2PDataHandlerFactory::createTransactionDataHandlerForType(
    int type, std::shared_ptr<iSerializableProtocol> caller) {
    if (type != kStandardType) return nullptr;
    return make<TransactionDataAccess>("TransactionDataHandler", &caller);
}

std::shared_ptr<ApplicationDataAccess> P2PDataHandlerFactory::createApplictionDataHandlerForType(int type) {
    if (type != kStandardType && type != kOwnerlessApplicationType) return nullptr;
    return make<ApplicationDataAccess>("ApplicationDataHandler", nullptr);
}

std::shared_ptr<ApplicationDataAccess> P2PDataHandlerFactory::createApplictionDataHandlerForType(
    int type, std::shared_ptr<iSerializableProtocol> caller) {
    // Type 1 is turned away here although the overload without a caller takes it.
    if (type != kStandardType) return nullptr;
    return make<ApplicationDataAccess>("ApplicationDataHandler", &caller);
}

}  // namespace kesto
