#pragma once
// The one error type of the program. Handlers never catch it; the handler guard
// reports it in a message box and the program goes on with its next event.
#include <exception>
#include <string>
#include <utility>

namespace ini {

// Message text is UTF-8; the error report turns it into what the player sees.
// The message is kept in the program's own string type: the standard's error
// classes keep theirs in one of their own, whose code a statically linked exe
// would then carry beside it.
class Error : public std::exception {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The write error of the settings file at |path|: "<path> に書き込めません".
[[noreturn]] void RaiseWriteError(const std::string& path);

}  // namespace ini
