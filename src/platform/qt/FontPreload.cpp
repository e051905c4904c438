#include "FontPreload.h"

#include <fontconfig/fontconfig.h>

// FcInit() parses fontconfig's configuration (dozens of XML files) and maps
// its font caches: two fifths of the instructions before the first paint,
// and none of it needs Qt. Qt's font database calls FcInit() again when it
// first fills and finds the configuration in place. Qt touches fontconfig no
// earlier than the first font a widget asks for, after wait(). Were it ever
// earlier, fontconfig installs its configuration with an atomic
// compare-and-swap: the two calls would do the work twice, never clash.
FontPreload::FontPreload()
    : m_thread([] { FcInit(); })
{ }

FontPreload::~FontPreload()
{
    wait();
}

void FontPreload::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
