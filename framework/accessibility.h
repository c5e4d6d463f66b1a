#pragma once
// What a screen reader hears of a window: the role and the name of each
// control, the words for the scene, and when a caption is spoken by itself.
// The same rules for both toolkits; each toolkit only hands these to its
// platform's accessibility (framework/native.h).
#include "framework/definition.h"

#include <string>
#include <string_view>

namespace fw {

enum class TAccessibleRole {
    PushButton,
    Label,
    // A label that tells of a result arriving by itself, which a screen
    // reader speaks when it shows.
    Notification,
    Graphic,
    Panel,
    // A field the player types into, named by the question it answers.
    Edit,
};

TAccessibleRole AccessibleRole(TControlKind kind);

// The name a screen reader speaks for a control of |kind| that shows
// |caption|: without the blanks the caption is laid out with (ideographic
// ones included), and, on a button, without the & that marks its mnemonic.
std::string AccessibleName(TControlKind kind, std::string_view caption);

// The name of the program's icon, for a program called |title|.
std::string IconName(std::string_view title);

// Whether a control announces |name| now: only while it shows, never an
// empty name, and not again while the name it announced last still stands.
// A control that is hidden forgets what it announced, so the same result in
// a later game is heard again.
bool ShouldAnnounce(bool shows, std::string_view name, std::string_view lastAnnounced);

}  // namespace fw
