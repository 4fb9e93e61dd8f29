/*
 * Answers the app's requests from an in-memory world. A request handled here gets its endpoint key
 * from its path, then the handler under that key works on the world, then a fault set for the key
 * may rewrite the answer before it is written out as JSON. Picture requests look up a file by path
 * instead and pass by the faults. Both roads end by adding a record that holds the reply as sent.
 * The world, the faults and the records share one mutex, held for a whole request, so requests are
 * answered one at a time.
 */
#include "sim/server/BackendDouble.h"

#include "platform/ImageCodec.h"

#include "platform/Json.h"

namespace kesto::sim {

using platform::Value;

BackendDouble::BackendDouble(DiffieHellmanGroup group)
    : BackendDouble(World::fromFixture(World::standardFixture()), std::move(group)) {}

BackendDouble::BackendDouble(World world, DiffieHellmanGroup group)
    : endpoints_(standardEndpoints()), world_(std::move(world)) {
    // The group given here replaces the one the world came with.
    world_.session.group = std::move(group);
}

Value BackendDouble::defaultConfiguration() {
    // The fixture is read on the first call and kept; later calls copy the kept value. No member
    // is touched, so no lock is needed.
    static const Value configuration = World::fromFixture(World::standardFixture()).configuration;
    return configuration;
}

void BackendDouble::setFault(const std::string& endpointKey, Fault fault) {
    platform::MutexLock lock(mutex_);
    // A second fault for the same key replaces the first one whole; their fields are not merged.
    faults_[endpointKey] = std::move(fault);
}

void BackendDouble::clearFaults() {
    platform::MutexLock lock(mutex_);
    faults_.clear();
}

void BackendDouble::withWorld(const std::function<void(World&)>& change) {
    platform::MutexLock lock(mutex_);
    // Runs with the mutex held, so the callback should work on the World it is given and not call
    // the double's own methods, which take the same lock.
    change(world_);
}

void BackendDouble::setConfiguration(Value reply) {
    platform::MutexLock lock(mutex_);
    world_.configuration = std::move(reply);
}

Value BackendDouble::configuration() const {
    platform::MutexLock lock(mutex_);
    return world_.configuration;
}

void BackendDouble::addUser(User user) {
    platform::MutexLock lock(mutex_);
    world_.customers.push_back(std::move(user));
}

std::vector<BackendDouble::Record> BackendDouble::records() const {
    platform::MutexLock lock(mutex_);
    return records_.list();
}

std::vector<BackendDouble::Record> BackendDouble::recordsFrom(size_t first) const {
    platform::MutexLock lock(mutex_);
    return records_.list(first);
}

std::vector<std::string> BackendDouble::endpointKeys() const {
    platform::MutexLock lock(mutex_);
    std::vector<std::string> keys;
    for (const auto& record : records_.all()) keys.push_back(record.endpointKey);
    return keys;
}

void BackendDouble::clearRecords() {
    platform::MutexLock lock(mutex_);
    records_.clear();
}

void BackendDouble::setRecordLimit(size_t limit) {
    platform::MutexLock lock(mutex_);
    records_.setLimit(limit);
}

size_t BackendDouble::recordLimit() const {
    platform::MutexLock lock(mutex_);
    return records_.limit();
}

std::optional<BackendDouble::Bytes> BackendDouble::channelKeyFor(const std::string& deviceId) const {
    platform::MutexLock lock(mutex_);
    auto found = world_.session.channels.find(deviceId);
    if (found == world_.session.channels.end()) return std::nullopt;
    return found->second.key;
}

std::optional<BackendDouble::Bytes> BackendDouble::dataKeyFor(const std::string& token) const {
    platform::MutexLock lock(mutex_);
    auto found = world_.session.dataKeys.find(token);
    if (found == world_.session.dataKeys.end()) return std::nullopt;
    return found->second;
}

// Needs no lock: the table is const and made in the constructor.
std::vector<std::string> BackendDouble::handledEndpoints() const { return endpoints_.keys(); }

BackendDouble::Reply BackendDouble::handle(const std::string& path, const std::string& body,
                                           const Headers& headers) {
    platform::MutexLock lock(mutex_);
    Record record;
    record.path = path;
    record.body = body;
    record.headers = headers;
    record.endpointKey = endpoints_.keyForRequestPath(path);
    auto parsed = platform::Json::read(std::string_view(body));
    // Left unset for a body that does not parse or is not an object, such as "[1]"; the choice of
    // badBody below rests on that.
    if (parsed.ok() && parsed.value->isObject()) record.json = parsed.value;

    std::optional<Value> answer;
    if (const EndpointHandler* handler = endpoints_.find(record.endpointKey)) {
        const auto fault = faults_.find(record.endpointKey);
        EndpointCall call(record, world_);
        // A refused request starts from an empty object, which applyFault then fills: with an
        // errorCode of 7 the body becomes {"errorCode":7}.
        if (fault != faults_.end() && fault->second.refuse)
            answer = Value::object();
        else
            answer = record.json ? (*handler)(call) : badBody(call, "body is not a JSON object");
    }

    Reply reply;
    // Empty when no handler has the key. Faults are not applied then, so one set for such a key
    // changes nothing.
    if (!answer) {
        reply.status = 404;
    } else {
        applyFault(record.endpointKey, *answer, reply);
    }
    // Copied in after the fault was applied, so the record shows what the app receives, not what
    // the handler answered.
    record.reply = reply;
    records_.add(std::move(record));
    return reply;
}

BackendDouble::Reply BackendDouble::fetchFile(const std::string& path, const Headers& headers) {
    platform::MutexLock lock(mutex_);
    Record record;
    record.path = path;
    record.headers = headers;
    Reply reply;
    const auto found = world_.pictures.files.find(path);
    // A path listed with a null picture counts as not found.
    if (found == world_.pictures.files.end() || !found->second) {
        reply.status = 404;
        reply.body = "";
    } else {
        const auto& bytes = found->second->bytes;
        reply.body.assign(bytes.begin(), bytes.end());
        const auto format = platform::ImageCodec::formatOf(bytes.data(), bytes.size());
        // Whatever is not recognised as JPEG is declared as PNG.
        reply.contentType = format == platform::ImageCodec::Format::jpeg ? "image/jpeg" : "image/png";
    }
    record.reply = reply;
    records_.add(std::move(record));
    return reply;
}

namespace {

// The object that holds the last name of `path` ("a/b/c": the object under
// "a"/"b"), and that name; nullptr when a name on the way is not an object.
Value* holderOf(Value& answer, const std::string& path, std::string& name) {
    // For "result/transactionInfo/amount" the loop steps into "result", then "transactionInfo",
    // and leaves "amount" as the name. A path without a slash skips the loop, so the holder is the
    // answer itself.
    Value* holder = &answer;
    std::size_t from = 0;
    for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', from)) {
        holder = holder->isObject() ? holder->find(path.substr(from, slash - from)) : nullptr;
        if (!holder) return nullptr;
        from = slash + 1;
    }
    name = path.substr(from);
    return holder->isObject() ? holder : nullptr;
}

}  // namespace

// The order of the steps decides which wins: fields are set, then the code, then nulls, then
// removals, so a field both set and removed ends up absent. The caller must hold the mutex.
void BackendDouble::applyFault(const std::string& endpointKey, Value& answer, Reply& reply) {
    auto fault = faults_.find(endpointKey);
    if (fault == faults_.end()) {
        reply.body = platform::Json::write(answer).value_or("");
        return;
    }
    const Fault& f = fault->second;
    std::string name;
    for (const auto& [path, value] : f.setFields)
        if (Value* holder = holderOf(answer, path, name)) holder->set(name, value);
    if (f.errorCode) {
        // Looked up after setFields, so a "responseInfo" object put there by the fault takes the
        // code too.
        Value* info = answer.find("responseInfo");
        if (info && info->isObject())
            info->set("responseCode", *f.errorCode);
        else
            answer.set("errorCode", *f.errorCode);
    }
    for (const auto& path : f.nullFields)
        if (Value* holder = holderOf(answer, path, name)) holder->set(name, Value::null());
    for (const auto& path : f.removeFields)
        if (Value* holder = holderOf(answer, path, name)) holder->remove(name);
    if (f.status) reply.status = *f.status;
    reply.delay = f.delay;
    reply.dropConnection = f.dropConnection;
    // A raw body wins over every field change above; an answer that cannot be written as JSON
    // gives an empty body.
    reply.body = f.rawBody ? *f.rawBody : platform::Json::write(answer).value_or("");
    // Must stay last: f refers into the map entry that this erases.
    if (f.once) faults_.erase(fault);
}

}  // namespace kesto::sim
