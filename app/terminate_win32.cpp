// The handler std::terminate runs by default, in place of the C++ runtime's.
// The runtime's prints the type of an escaped exception through its
// demangler, which a statically linked exe then carries whole; a Windows
// program has no console to print on, so this one only ends the process.
// Every handler of the game runs inside the form layer's guard, so nothing
// should ever get here.
#include <cstdlib>

// The runtime names its default handler so; a definition in the program
// keeps the linker from taking the runtime's, and the demangler with it.
namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
