#pragma once
// A request model of the newer request road: readObject gives the dictionary
// that is sent; a request model is never filled from a reply, so
// writeToObject does nothing. Plain values, made fresh per call.
#include "backend/road/iSerializableProtocol.h"

namespace kesto {

class RequestModel : public iSerializableProtocol {
public:
    void writeToObject(const platform::Value& /*object*/,
                       const std::optional<platform::Value>& /*params*/) override {}
};

}  // namespace kesto
