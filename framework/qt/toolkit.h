#pragma once
// The form layer's Qt toolkit, handed to fw::TApplication by the program.
#include "framework/native.h"

#include <memory>

namespace fw::qt {

std::unique_ptr<NativeApplication> NativeToolkit();

}  // namespace fw::qt
