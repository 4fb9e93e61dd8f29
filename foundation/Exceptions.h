#pragma once
// The named exceptions that a few foundation classes raise where their
// operation cannot answer by value (big integers, archiving). Each carries the
// exception's name and the exact message text; callers catch them by class or
// through the common base (or std::exception). Nothing else in the app throws
// for control flow.

#include <stdexcept>
#include <string>

namespace kesto {

// Base of the named exceptions: what() is the message, name() the exception name.
class NamedException : public std::runtime_error {
public:
    NamedException(std::string name, const std::string& message)
        : std::runtime_error(message), name_(std::move(name)) {}
    const std::string& name() const noexcept { return name_; }
    std::string reason() const { return what(); }

private:
    std::string name_;
};

class NSInvalidArgumentException : public NamedException {
public:
    explicit NSInvalidArgumentException(const std::string& message)
        : NamedException("NSInvalidArgumentException", message) {}
};

class NSGenericException : public NamedException {
public:
    explicit NSGenericException(const std::string& message) : NamedException("NSGenericException", message) {}
};

class NSInvalidArchiveOperationException : public NamedException {
public:
    explicit NSInvalidArchiveOperationException(const std::string& message)
        : NamedException("NSInvalidArchiveOperationException", message) {}
};

}  // namespace kesto
