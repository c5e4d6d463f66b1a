#pragma once
// The framework's two modal boxes for the program's own questions and notes.
// Both are centred on the screen and keep the main window from input while open.
#include <string>

namespace fw {

// Asks for one line of text (at most 255 characters), starting from
// |defaultText| with all of it selected. "OK" or Enter gives the text typed;
// every other way of closing the box gives |defaultText|. All texts are UTF-8.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText);

// Shows |text| as plain text, line feeds breaking lines, with no icon and one
// "OK" button, under the application title.
void ShowMessage(const std::string& text);

}  // namespace fw
