// What every platform's form shares: the close query, the activation that
// runs once, which icon goes where, and properties that change only when
// their value does.
#include "Form.h"

#include "Application.h"

void TForm::SetLeft(int left)
{
    if (left != Left())
        MoveTo(left, Top());
}

void TForm::SetTop(int top)
{
    if (top != Top())
        MoveTo(Left(), top);
}

void TForm::SetIcon(std::string_view pictureName)
{
    // The small icon is the window's own; the big one, which the taskbar and
    // the window switcher show, the program's where it has one.
    const bool programHasIcon = Application && !Application->IconName().empty();
    ApplyIcons(pictureName, programHasIcon ? Application->IconName() : pictureName);
}

void TForm::SetFormStyle(TFormStyle style)
{
    if (style != FormStyle())
        ApplyFormStyle(style);
}

void TForm::RunActivationOnce()
{
    if (m_activationRan || !OnActivate)
        return;
    m_activationRan = true;
    Dispatch([this] { OnActivate(this); });
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery && !Dispatch([&] { OnCloseQuery(this, canClose); }))
        canClose = false;
    return canClose;
}

std::exception_ptr TForm::CloseQueryUnattended(bool &canClose)
{
    canClose = true;
    return Attempt([&] {
        if (OnCloseQuery)
            OnCloseQuery(this, canClose);
    });
}

bool TForm::SessionMayEnd(const std::function<void(const std::exception_ptr &)> &tellError)
{
    bool canClose = true;
    const std::exception_ptr error = CloseQueryUnattended(canClose);
    if (error)
        tellError(error);
    return !error && canClose;
}
