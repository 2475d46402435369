#pragma once

#include <string>
#include <utility>

namespace vorn::base {

// Why something could not be read or written: a short English reason, meant for a person
// ("file truncated", "--seed wants a whole number ..."). Converts to any Result.
struct Error {
  std::string reason;
};

inline Error Fail(std::string reason) {
  return Error{std::move(reason)};
}

// The outcome of reading outside input (a file, a command line): either a value or the
// reason there is none. Readers never throw for bad input; they return one of these.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)), ok_(true) {}  // NOLINT: a value is a success
  Result(Error error) : error_(std::move(error.reason)) {}  // NOLINT: as is a reason

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // Empty when ok().
  const std::string& error() const { return error_; }

  // The value when ok(), else an empty T: a failed read never hands out half a result.
  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
  bool ok_ = false;
  std::string error_;
};

// An outcome without a value: done, or the reason why not.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : ok_(false), error_(std::move(error.reason)) {}  // NOLINT

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

}  // namespace vorn::base
