#pragma once
// The form layer's Win32 toolkit, handed to fw::TApplication by the program.
#include "framework/native.h"

#include <memory>

namespace fw::win32 {

std::unique_ptr<NativeApplication> NativeToolkit();

}  // namespace fw::win32
