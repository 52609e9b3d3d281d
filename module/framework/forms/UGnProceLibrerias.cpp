#include "framework/forms/UGnProceLibrerias.h"

#include "ZOpError.h"
#include "ZOpParams.h"

#include "rtl/BStr.h"
#include "rtl/DynLib.h"
#include "rtl/Exception.h"
#include "rtl/Registry.h"

#include <memory>

namespace
{

const QString kStClaveMarca = QStringLiteral("\\RoRorEdedEde");
const QString kStValorMarca = QStringLiteral("CusVerK");

// An address inside the module, whose folder is searched first.
const void *DireccionModulo()
{
    return reinterpret_cast<const void *>(&TomarParametrosLanzamiento);
}

} // namespace

QString TomarParametrosLanzamiento(const QString &pStLibreria)
{
    rtl::DynLib lLibreria;
    try {
        lLibreria = rtl::DynLib::load(pStLibreria, DireccionModulo());
    } catch (const rtl::OSError &) {
        return QString(); // the suite runs without it
    }
    const auto lGetParams = lLibreria.resolveAs<TGetParams>("GetParams");
    const auto lSetParams = lLibreria.resolveAs<TSetParams>("SetParams");
    if (!lGetParams || !lSetParams)
        return QString();
    rtl::BSTR lStParams = nullptr;
    lGetParams(&lStParams);
    const std::unique_ptr<char16_t, rtl::BStrDeleter> lLiberar(lStParams);
    const QString lStTexto = rtl::bstrToQString(lStParams);
    const std::unique_ptr<char16_t, rtl::BStrDeleter> lVacio(rtl::bstrAlloc(QString()));
    lSetParams(lVacio.get());
    return lStTexto;
}

QString TomarMarcaRegistro()
{
    rtl::Registry lRegistro(true);
    if (!lRegistro.keyExists(kStClaveMarca) || !lRegistro.openKey(kStClaveMarca, false))
        return QString();
    const QString lStMarca = lRegistro.readString(kStValorMarca);
    lRegistro.writeString(kStValorMarca, QString());
    return lStMarca;
}

QChar TipoError(const std::exception *pError)
{
    if (pError == nullptr)
        return u'G';
    if (dynamic_cast<const rtl::OutOfResources *>(pError))
        return u'R';
    if (dynamic_cast<const rtl::DatabaseError *>(pError))
        return u'D';
    if (dynamic_cast<const rtl::ConversionError *>(pError))
        return u'C';
    return u'X';
}

void MostrarErrorSuite(rtl::DynLib &pLibreria, const QString &pStLibreria, WId pHandle,
                       const QString &pStTitulo, const std::exception *pError)
{
    if (!pLibreria.isLoaded()) {
        try {
            pLibreria = rtl::DynLib::load(pStLibreria, DireccionModulo());
        } catch (const rtl::OSError &) {
            throw rtl::Exception(QStringLiteral(
                "No se ha sido posible cargar la librería de Errores: ZOpError.dll."));
        }
    }
    const auto lMostrar = pLibreria.resolveAs<TPGnMostrarError>("PGnMostrarError");
    if (!lMostrar)
        return;
    const std::unique_ptr<char16_t, rtl::BStrDeleter> lStTitulo(rtl::bstrAlloc(pStTitulo));
    lMostrar(quintptr(pHandle), lStTitulo.get(), TipoError(pError).unicode(), pError);
}
