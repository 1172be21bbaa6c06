/*
 * Each accessor holds its window's DefaultInstance in a function-local static, constructed on the
 * first call and reused after.
 */
#include "frontend/window_instances.h"

#include "frontend/main_window.h"
#include "frontend/settings_dialog.h"

namespace velmora::frontend {

common::DefaultInstance<Form1>& Form1Form() {
    static common::DefaultInstance<Form1> instance;
    return instance;
}

common::DefaultInstance<Form2>& Form2Form() {
    static common::DefaultInstance<Form2> instance;
    return instance;
}

}  // namespace velmora::frontend
