// The user at the progress window of pellorin's test variant, for tests against the real server
// on a private session bus (with_session_bus.sh).
#pragma once

#include <cstdint>
#include <thread>

namespace velmora::test {

enum class UserAction {
    kCancelButton,  // a click on "取消"
    kCloseBox,      // the window manager's close
};

// On the X display that with_window_manager.sh starts (it hands its platform on through
// on_display.sh as VELMORA_TEST_PLATFORM=xcb), the user is xdotool, whose events go through the
// X server and the window manager like a person's, and the server is started on that display.
// Elsewhere the server's test hooks deliver the same input through Qt's window-system entry.
class WindowUser {
  public:
    WindowUser();
    ~WindowUser();
    WindowUser(const WindowUser&) = delete;
    WindowUser& operator=(const WindowUser&) = delete;

    // Whether the user acts through a real display.
    static bool OnDisplay();

    // Acts on the shown window `afterMs` from now (at least), and returns at once.
    void Act(UserAction action, int afterMs);
    // Waits until an action under way has been delivered.
    void Finish();

    bool WindowShown();
    // When the user's last input reached a progress window (steady clock, nanoseconds); 0 before
    // any. See pellorin's TestHooks.
    std::int64_t LastInputTime();

  private:
    std::thread acting_;
};

// The steady clock's reading in nanoseconds, comparable with LastInputTime.
std::int64_t SteadyNow();

}  // namespace velmora::test
