#pragma once
// The definitions of the program's two windows, as data: the window builder
// of the form layer and the tests read the same tables.
#include "framework/definition.h"

extern const fw::TFormDef kMainFormDefinition;
extern const fw::TFormDef kAboutBoxDefinition;
