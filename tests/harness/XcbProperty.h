#pragma once

// Atom lookup, window property reads and the frame position over a plain
// xcb connection, with no Qt: shared by WindowReader and the start-up
// benchmark's probe, which must stay a plain xcb client.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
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

// _NET_FRAME_EXTENTS of window: the frame the window manager draws around
// it, in pixels on each side; nullopt until the window manager has set it.
struct FrameExtents
{
    int left = 0, right = 0, top = 0, bottom = 0;
};
inline std::optional<FrameExtents> frameExtents(xcb_connection_t *c, xcb_window_t window,
                                                xcb_atom_t netFrameExtents)
{
    const std::vector<uint32_t> v = cardinals(c, window, netFrameExtents, XCB_ATOM_CARDINAL);
    if (v.size() != 4)
        return std::nullopt;
    return FrameExtents{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

struct Point
{
    int x = 0, y = 0;
    bool operator==(const Point &) const = default;
};

// Where window's own area is on the screen (its origin on the root window).
inline std::optional<Point> originOnRoot(xcb_connection_t *c, xcb_window_t root,
                                         xcb_window_t window)
{
    auto origin = own(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    return Point{origin->dst_x, origin->dst_y};
}

// The top-left corner of window's frame as a pager sees it: the client's
// origin less the frame extents. nullopt while the window manager has not
// published its frame, or when the window is gone.
inline std::optional<Point> framePosition(xcb_connection_t *c, xcb_window_t root,
                                          xcb_window_t window, xcb_atom_t netFrameExtents)
{
    const std::optional<FrameExtents> extents = frameExtents(c, window, netFrameExtents);
    const std::optional<Point> origin = extents ? originOnRoot(c, root, window) : std::nullopt;
    if (!origin)
        return std::nullopt;
    return Point{origin->x - extents->left, origin->y - extents->top};
}

} // namespace x11test::xcb
