#pragma once

// Atom lookup and window property reads over a plain xcb connection, with
// no Qt: shared by WindowReader and the start-up benchmark's probe, which
// must stay a plain xcb client.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace x11test::xcb {

// An xcb reply, freed with free() as xcb wants.
template<class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<class T>
Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// The atom named name (one round trip); XCB_ATOM_NONE when it cannot be had.
inline xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    auto reply = own(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The bytes of window's property of that type and format (8, 16 or 32; 0
// for any), at most 16 KiB; empty when it is not set or has another type.
inline std::string propertyBytes(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property,
                                 xcb_atom_t type, int format)
{
    auto reply = own(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->type == XCB_NONE || (format != 0 && reply->format != format))
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
}

// The 32-bit values of window's property of that type (CARDINAL, WINDOW, ATOM).
inline std::vector<uint32_t> cardinals(xcb_connection_t *c, xcb_window_t window,
                                       xcb_atom_t property, xcb_atom_t type)
{
    const std::string bytes = propertyBytes(c, window, property, type, 32);
    std::vector<uint32_t> values(bytes.size() / 4);
    // An empty vector's data() may be null, which memcpy must not be given.
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

} // namespace x11test::xcb
