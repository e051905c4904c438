#pragma once
// Reads fontconfig's configuration and font caches on a second thread while
// the main thread connects to the display, so the two overlap instead of
// adding up before the first paint. The thread does nothing else: events and
// widgets stay on the main thread.
#include <thread>

class FontPreload
{
public:
    // Starts reading; create it before the QApplication.
    FontPreload();
    // Waits for the reading to end, if wait() has not.
    ~FontPreload();
    FontPreload(const FontPreload &) = delete;
    FontPreload &operator=(const FontPreload &) = delete;

    // Returns once fontconfig is ready; call before anything asks Qt for a font.
    void wait();

private:
    std::thread m_thread;
};
