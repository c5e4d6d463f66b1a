// The errors the C++ library raises from inside its containers and strings
// (an index out of range, a size beyond the largest, a null string), in place
// of the runtime's own raising functions. The runtime's raise the standard's
// error classes, whose constructors bring a second, reference-counted string
// type whole into a statically linked exe; the game never catches these
// errors by their class, and the handler guard reports any error by its
// message. Each one here carries the library's message, which is always a
// literal, unformatted.
#include <exception>
#include <new>

namespace {

class LibraryError final : public std::exception {
public:
    explicit LibraryError(const char* message) : message_(message) {}
    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

}  // namespace

// The runtime declares these in its own namespace; a definition in the program
// keeps the linker from taking the runtime's, and the error classes with them.
namespace std {
[[noreturn]] void __throw_bad_alloc() { throw bad_alloc(); }
[[noreturn]] void __throw_bad_array_new_length() { throw bad_array_new_length(); }
[[noreturn]] void __throw_logic_error(const char* message) { throw LibraryError(message); }
[[noreturn]] void __throw_invalid_argument(const char* message) { throw LibraryError(message); }
[[noreturn]] void __throw_length_error(const char* message) { throw LibraryError(message); }
[[noreturn]] void __throw_out_of_range(const char* message) { throw LibraryError(message); }
[[noreturn]] void __throw_out_of_range_fmt(const char* format, ...) { throw LibraryError(format); }
}  // namespace std
