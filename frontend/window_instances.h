#pragma once

#include "common/qt/window_helpers.h"

// The default instances of Velmora's windows: each is created and loaded when first asked for
// and gone again once unloaded.
namespace velmora::frontend {

class Form1;
class Form2;

common::DefaultInstance<Form1>& Form1Form();
common::DefaultInstance<Form2>& Form2Form();

}  // namespace velmora::frontend
