#pragma once
// Makes the data handler for one call of the newer request road: a new
// handler of the class registered under its name, with a new JsonSerializer
// and a new DataHandler, and the caller as its owner where one is given.
// Answers nullptr for a type it does not serve. Stateless.
#include <memory>
#include <string>

#include "backend/road/ApplicationDataAccess.h"
#include "backend/road/TransactionDataAccess.h"

namespace kesto {

class BaseDataHandler;

class P2PDataHandlerFactory {
public:
    // Type 0.
    static std::shared_ptr<TransactionDataAccess> createTransactionDataHandlerForType(int type);
    static std::shared_ptr<TransactionDataAccess> createTransactionDataHandlerForType(
        int type, std::shared_ptr<iSerializableProtocol> caller);
    // Types 0 and 1 without an owner; only type 0 with one.
    static std::shared_ptr<ApplicationDataAccess> createApplictionDataHandlerForType(int type);
    static std::shared_ptr<ApplicationDataAccess> createApplictionDataHandlerForType(
        int type, std::shared_ptr<iSerializableProtocol> caller);

    // A new handler of the class named `className` ("TransactionDataHandler",
    // "ApplicationDataHandler"); nullptr for any other name.
    static std::shared_ptr<BaseDataHandler> handlerNamed(const std::string& className);
};

}  // namespace kesto
