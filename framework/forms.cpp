// The toolkit-independent part of the forms: finding controls by name, the
// binding of handlers by name, and the handler guard.
#include "framework/forms.h"

#include "framework/application.h"
#include "framework/session.h"

#include <cstdio>
#include <stdexcept>

namespace fw {

TObject::~TObject() = default;

void Guarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const SessionEnded&) {
        // The game is ending as asked; that is no error.
    } catch (const std::exception& error) {
        if (Application != nullptr) Application->ShowException(error);
        else std::fputs((std::string(error.what()) + "\n").c_str(), stderr);
    } catch (...) {
        if (Application != nullptr) Application->ShowException(std::string("Unknown error"));
        else std::fputs("Unknown error\n", stderr);
    }
}

void TButton::Click() {
    if (OnClick) Guarded([this] { OnClick(this); });
    if (modalResult_ != mrNone) form_.SetModalResult(modalResult_);
}

void TMenuItem::Click() {
    if (OnClick) Guarded([this] { OnClick(this); });
}

namespace {

template <class Kind>
Kind& Expect(TControl* control, std::string_view name) {
    auto* wanted = dynamic_cast<Kind*>(control);
    if (wanted == nullptr) throw std::logic_error("no control of that kind: " + std::string(name));
    return *wanted;
}

}  // namespace

TControl* TForm::FindControl(std::string_view name) const {
    for (const auto& control : controls_) {
        if (control->Name() == name) return control.get();
    }
    return nullptr;
}

TMenuItem* TForm::FindMenuItem(std::string_view name) const {
    for (const auto& item : menuItems_) {
        if (item->Name() == name) return item.get();
    }
    return nullptr;
}

TLabel& TForm::Label(std::string_view name) const { return Expect<TLabel>(FindControl(name), name); }
TButton& TForm::Button(std::string_view name) const { return Expect<TButton>(FindControl(name), name); }
TImage& TForm::Image(std::string_view name) const { return Expect<TImage>(FindControl(name), name); }

TMenuItem& TForm::MenuItem(std::string_view name) const {
    TMenuItem* item = FindMenuItem(name);
    if (item == nullptr) throw std::logic_error("no menu item " + std::string(name));
    return *item;
}

void TForm::BindHandlers(std::vector<std::pair<std::string_view, TNotifyEvent>> handlers) {
    const auto handler = [&](const char* name) -> TNotifyEvent {
        if (name == nullptr) return {};
        for (const auto& [given, event] : handlers) {
            if (given == name) return event;
        }
        throw std::logic_error("no handler " + std::string(name) + " for " + Name());
    };
    for (const TControlDef& def : definition_.Controls) {
        if (auto* button = dynamic_cast<TButton*>(FindControl(def.Name))) button->OnClick = handler(def.OnClick);
    }
    for (const TMenuItemDef& def : definition_.Menu) MenuItem(def.Name).OnClick = handler(def.OnClick);
    onCreate_ = handler(definition_.OnCreate);
}

void TForm::RunCreateHandler() {
    if (onCreate_) Guarded([this] { onCreate_(this); });
}

}  // namespace fw
