// The program's two boxes, drawn by the toolkit of the application; the keys
// of the finished game are kept out of the input box here, by one rule for
// every toolkit.
#include "framework/dialogs.h"

#include "framework/application.h"
#include "framework/keys.h"
#include "framework/native.h"

#include <stdexcept>

namespace fw {

namespace {

TApplication& Running() {
    if (Application == nullptr) throw std::logic_error("a box needs the application");
    return *Application;
}

}  // namespace

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText) {
    TApplication& application = Running();
    TGameKeysGate gate(application.ButtonKeys().LastPushMs(), application.ButtonKeys().Clock());
    return application.native().InputBox(caption, prompt, defaultText, gate);
}

void ShowMessage(const std::string& text) {
    TApplication& application = Running();
    application.native().ShowMessage(application.Title(), text);
}

}  // namespace fw
