#pragma once
// The framework's two modal boxes for the program's own questions and notes.
// Both are centred on the screen, keep the main window from input while open
// and belong to it, with no minimize button of their own.
#include <string>

namespace fw {

class TButtonKeys;

// Asks for one line of text (at most 255 characters), starting from
// |defaultText| with all of it selected. "OK" or Enter gives the text typed;
// every other way of closing the box gives |defaultText|. All texts are UTF-8.
// The field takes only what code page 932 holds, and none of the presses that
// were still coming from the finished game when the box opened: |game| is the
// record of the game window's pushes, null where no game ran.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                     const TButtonKeys* game = nullptr);

// Shows |text| as plain text, line feeds breaking lines, with no icon and one
// "OK" button, under the application title. Lines too wide for the box wrap.
void ShowMessage(const std::string& text);

}  // namespace fw
