#include "framework/accessibility.h"

#include "i18n/i18n.h"

namespace fw {

TAccessibleRole AccessibleRole(TControlKind kind) {
    switch (kind) {
        case TControlKind::Button: return TAccessibleRole::PushButton;
        case TControlKind::Label: return TAccessibleRole::Label;
        case TControlKind::Panel: return TAccessibleRole::Panel;
        case TControlKind::Image:
        case TControlKind::Icon: return TAccessibleRole::Graphic;
        case TControlKind::Edit: return TAccessibleRole::Edit;
    }
    return TAccessibleRole::Label;
}

namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";

std::string_view Trimmed(std::string_view text) {
    for (;;) {
        if (text.starts_with(' ')) text.remove_prefix(1);
        else if (text.starts_with(kIdeographicSpace)) text.remove_prefix(kIdeographicSpace.size());
        else if (text.ends_with(' ')) text.remove_suffix(1);
        else if (text.ends_with(kIdeographicSpace)) text.remove_suffix(kIdeographicSpace.size());
        else return text;
    }
}

// "&&" stands for one "&"; a single "&" only marks the next letter.
std::string WithoutMnemonic(std::string_view caption) {
    std::string plain;
    plain.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // The marked letter, or the second & of a pair, stands as it is.
        if (caption[i] == '&' && ++i == caption.size()) break;
        plain += caption[i];
    }
    return plain;
}

}  // namespace

std::string AccessibleName(TControlKind kind, std::string_view caption) {
    // A label draws & as it stands; a button marks its mnemonic with it.
    if (kind == TControlKind::Button) return std::string(Trimmed(WithoutMnemonic(caption)));
    return std::string(Trimmed(caption));
}

std::string IconName(std::string_view title) { return i18n::Format(i18n::Tr("%sのアイコン"), {title}); }


bool ShouldAnnounce(bool shows, std::string_view name, std::string_view lastAnnounced) {
    return shows && !name.empty() && name != lastAnnounced;
}

}  // namespace fw
