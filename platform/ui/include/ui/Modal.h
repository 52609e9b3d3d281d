#pragma once
// Modal showing. Every modal dialog is shown through execModal(), which tells
// the dialog's application that a modal showing begins and ends (its
// modalBegin and modalEnd signals) and lets a ui::MessageScript drive the
// dialog in tests.

#include "ui/UiExport.h"

#include <QPointer>

class QDialog;
class QWidget;
class QObject;

namespace ui
{

class Application;

// Shows the dialog modally and returns its result code. A dialog created on a
// control inside a window is first moved to that window (parentToWindow).
LURIEN_UI_EXPORT int execModal(QDialog &dialog);

// Gives a window created on a control the control's window as its parent.
// A window may disable its own controls while a modal dialog is open, and a
// disabled control disables every window it parents: the dialog would open
// greyed out and take no input.
LURIEN_UI_EXPORT void parentToWindow(QWidget &window);

// The begin and end notices of one modal showing, sent by the application
// `context` belongs to; the end notice also when the showing ends by an error.
class LURIEN_UI_EXPORT ModalNotice
{
public:
    explicit ModalNotice(const QObject *context);
    ~ModalNotice();
    ModalNotice(const ModalNotice &) = delete;
    ModalNotice &operator=(const ModalNotice &) = delete;

private:
    QPointer<Application> m_app;
};

} // namespace ui
