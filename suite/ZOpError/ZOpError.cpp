// libZOpError.so: shows an error handed over by a process form in the
// suite's error window, modally over the form; a notice the program wrote
// for the user (rtl::UserNotice) in a warning box instead.

#include "ZOpError.h"

#include "TFrmMostrarError.h"

#include "rtl/Exception.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"
#include "ui/Modal.h"

#include <QWidget>

#include <typeinfo>

#define ZOPERROR_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// The platform's class name of a run-time error; the C++ type otherwise.
QString ClaseDe(const std::exception &pError)
{
    if (const auto *lError = dynamic_cast<const rtl::Exception *>(&pError))
        return lError->className();
    return QString::fromLatin1(typeid(pError).name());
}

// A message the program wrote for the user ("Por favor asigne una fecha
// inicial") is a notice, not a failure of the application.
bool EsAviso(const std::exception *pError)
{
    return dynamic_cast<const rtl::UserNotice *>(pError) != nullptr;
}

} // namespace

ZOPERROR_EXPORT void PGnMostrarError(quintptr pHandle, rtl::BSTR pStTitulo, char16_t pChTipo,
                                     const std::exception *pError)
{
    try {
        QWidget *lDueno = pHandle != 0 ? QWidget::find(WId(pHandle)) : nullptr;
        const QString lStMensaje = pError ? ui::exceptionMessage(*pError) : QString();
        if (EsAviso(pError)) {
            ui::messageBox(lStMensaje, ui::MessageKind::Warning, ui::MessageButton::Ok,
                           rtl::bstrToQString(pStTitulo));
            return;
        }
        const QString lStClase = pError ? ClaseDe(*pError) : QString();
        TFrmMostrarError lVentana(lDueno ? lDueno->window() : nullptr,
                                  rtl::bstrToQString(pStTitulo), QChar(pChTipo), lStClase,
                                  lStMensaje);
        ui::execModal(lVentana);
    } catch (const std::exception &lFalla) {
        qWarning("ZOpError: the error window could not be shown: %s", lFalla.what());
    }
}
