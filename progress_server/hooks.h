#pragma once

#include <QDBusConnection>

#include "progress_server/window_reference.h"

namespace velmora::progress_server {

// What a build of pellorin serves on the bus beside Class1. The installed program serves
// nothing more (no_hooks.cpp); its test variant serves /TestHooks (test_hooks.cpp), through which
// tests act as the user. Which one a program gets is decided when it is linked, so the installed
// program holds no trace of the hooks.
void ServeHooks(QDBusConnection& bus, WindowReference& window);

}  // namespace velmora::progress_server
