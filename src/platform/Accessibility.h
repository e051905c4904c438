#pragma once
// What assistive technologies (screen readers over AT-SPI) learn about the
// window and its controls, through Qt's accessibility framework:
// - a form is a window named by its title;
// - a panel is a group named by its accessibleName;
// - a picture is a push button named by its Hint, whose press action runs
//   its OnClick as one mouse click does;
// - a button is a push button named by its accessibleName, with a press
//   action while enabled; while disabled it is described by its
//   DisabledDescription.
// None of it changes what the window shows or how it behaves.

class TButton;

// Registers the accessible interfaces of TForm, TPanel, TImage and TButton
// with Qt. Call before the first window is created; later calls do nothing.
void InstallAccessibility();

// Tells assistive technologies that the button's enabled flag has changed:
// its description changes with it, and so do those of the disabled buttons
// beside it, which count the enabled ones. Called by TButton.
void NotifyEnabledChanged(TButton *button);
