/*
 * The installed build's hooks: nothing beyond Class1 is put on the bus.
 */
#include "progress_server/hooks.h"

namespace velmora::progress_server {

void ServeHooks(QDBusConnection&, WindowReference&) {}

}  // namespace velmora::progress_server
