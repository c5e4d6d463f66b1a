#pragma once
// The one error type of the program. Handlers never catch it; the handler guard
// reports it in a message box and the program goes on with its next event.
#include <stdexcept>
#include <string>

namespace ini {

// Message text is UTF-8; the error report turns it into what the player sees.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The write error of the settings file at |path|: "<path> に書き込めません".
[[noreturn]] void RaiseWriteError(const std::string& path);

}  // namespace ini
