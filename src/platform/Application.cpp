#include "Application.h"

#include "Form.h"

TApplication *Application = nullptr;

void TApplication::SetIcon(std::string_view pictureName)
{
    m_iconName = pictureName;
}

void TApplication::destroyForms()
{
    // Later forms first: the main window may be what they refer to.
    while (!m_forms.empty()) {
        OwnedForm owned = std::move(m_forms.back());
        m_forms.pop_back();
        owned.form.reset();
        owned.forget();
    }
    if (Application == this)
        Application = nullptr;
}
