#pragma once
// Controls: named rectangles on a form. A TWinControl can hold controls of
// its own, owns them and destroys them with itself.
//
// Units. The layout is given in pixels at 96 dots per inch (SetBounds, a
// form's SetClientSize, font heights); the platform scales it to the
// screen's density. Everything read back (BoundsRect, Height) and a form's
// position and outer height are in the window system's pixels: the screen's
// own pixels on Windows, device-independent pixels with Qt.
#include "Classes.h"
#include "Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TWinControl;
// The native control behind a TControl; each platform defines its own.
class TControlImpl;
struct TControlImplDeleter
{
    void operator()(TControlImpl *impl) const; // defined by the platform
};
using TControlImplPtr = std::unique_ptr<TControlImpl, TControlImplDeleter>;

class TControl : public TObject
{
public:
    ~TControl() override;

    // The control's name (Panel1, Button17); window systems and tests find
    // the native control by it.
    const std::string &Name() const { return m_name; }
    void SetName(std::string_view name);

    TWinControl *Parent() const { return m_parent; }

    // Position within the parent, and size.
    TRect BoundsRect() const;
    void SetBounds(const TRect &layoutRect);
    int Height() const { return BoundsRect().height; }

    // What screen readers call the control, where its text does not say it,
    // and how they describe it.
    void SetAccessibleName(std::string_view name);
    void SetAccessibleDescription(std::string_view description);

    // The platform's native control.
    TControlImpl &Impl() const { return *m_impl; }

protected:
    // A child of parent, or a top-level window when parent is null. The
    // platform's constructor of the derived class then attaches the native
    // control, and with that the control joins its parent (owned by it).
    explicit TControl(TWinControl *parent);
    void AttachImpl(TControlImplPtr impl);

private:
    // Links the native control just attached back to this control; the
    // platform's.
    void LinkImpl();

    TWinControl *m_parent;
    std::string m_name;
    TControlImplPtr m_impl;
};

class TWinControl : public TControl
{
public:
    ~TWinControl() override;

    // The controls this one holds, in the order they were made (which is
    // their tab order).
    const std::vector<std::unique_ptr<TControl>> &Controls() const { return m_controls; }

protected:
    explicit TWinControl(TWinControl *parent);

private:
    friend class TControl;
    std::vector<std::unique_ptr<TControl>> m_controls;
};

// The controls parent holds itself, of class T, in the order they were made.
template<class T = TControl>
std::vector<T *> ControlsOf(const TWinControl &parent)
{
    std::vector<T *> found;
    for (const auto &control : parent.Controls()) {
        if (auto *wanted = dynamic_cast<T *>(control.get()))
            found.push_back(wanted);
    }
    return found;
}

// Every control below parent of class T, depth first in the order they were
// made (which is the tab order).
template<class T = TControl>
std::vector<T *> ControlsBelow(const TWinControl &parent)
{
    std::vector<T *> found;
    for (const auto &control : parent.Controls()) {
        if (auto *wanted = dynamic_cast<T *>(control.get()))
            found.push_back(wanted);
        if (const auto *container = dynamic_cast<const TWinControl *>(control.get())) {
            const std::vector<T *> below = ControlsBelow<T>(*container);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}
