#pragma once
// The toolkit of the build, which the program hands to the form layer.
#include "framework/native.h"

#include <memory>

#ifdef _WIN32
#include "framework/win32/toolkit.h"
#else
#include "framework/qt/toolkit.h"
#endif

namespace app {

inline std::unique_ptr<fw::NativeApplication> Toolkit() {
#ifdef _WIN32
    return fw::win32::NativeToolkit();
#else
    return fw::qt::NativeToolkit();
#endif
}

}  // namespace app
