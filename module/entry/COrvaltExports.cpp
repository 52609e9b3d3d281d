// The functions the host calls, with C linkage; the library exports nothing
// else. ZOpLoadDll and getServer... take counted UTF-16 strings (rtl::BSTR),
// the W forms NUL-terminated UTF-16 pointers. Errors the module raises leave
// these functions as rtl::Exception, as they would leave the original's.

#include "entry/COrvalt.h"
#include "export/IdentidadServidores.h"

#include "rtl/BStr.h"

#include <QString>

#define ZORVALT_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

QString textoDe(const char16_t *pStTexto)
{
    return pStTexto ? QString::fromUtf16(pStTexto) : QString();
}

} // namespace

ZORVALT_EXPORT WId ZOpLoadDll(rtl::BSTR pSt1, rtl::BSTR pSt2, rtl::BSTR pSt3, rtl::BSTR pSt4,
                              rtl::BSTR pSt5, rtl::BSTR pSt6, rtl::BSTR pSt7, rtl::BSTR pSt8,
                              rtl::BSTR pSt9)
{
    return IniciarModulo(
        {rtl::bstrToQString(pSt1), rtl::bstrToQString(pSt2), rtl::bstrToQString(pSt3),
         rtl::bstrToQString(pSt4), rtl::bstrToQString(pSt5), rtl::bstrToQString(pSt6),
         rtl::bstrToQString(pSt7), rtl::bstrToQString(pSt8), rtl::bstrToQString(pSt9)});
}

ZORVALT_EXPORT WId ZOpLoadDllW(const char16_t *pSt1, const char16_t *pSt2, const char16_t *pSt3,
                               const char16_t *pSt4, const char16_t *pSt5, const char16_t *pSt6,
                               const char16_t *pSt7, const char16_t *pSt8, const char16_t *pSt9)
{
    return IniciarModulo({textoDe(pSt1), textoDe(pSt2), textoDe(pSt3), textoDe(pSt4), textoDe(pSt5),
                          textoDe(pSt6), textoDe(pSt7), textoDe(pSt8), textoDe(pSt9)});
}

ZORVALT_EXPORT void ZOpUnLoadDll()
{
    TerminarModulo();
}

// The output receives a new counted copy; what it held before is freed.
ZORVALT_EXPORT void getServerGuidNet(rtl::BSTR *pStValor)
{
    rtl::bstrAssign(*pStValor, QString::fromUtf16(kStServerGUIDNet));
}

ZORVALT_EXPORT void getServerNameNet(rtl::BSTR *pStValor)
{
    rtl::bstrAssign(*pStValor, QString::fromUtf16(kStServerNameNet));
}

ZORVALT_EXPORT void getServerPublicT(rtl::BSTR *pStValor)
{
    rtl::bstrAssign(*pStValor, QString::fromUtf16(kStPublicKeyToken));
}

// The pointer receives the library's own constant; the host must not free it.
ZORVALT_EXPORT void getServerGuidNetW(const char16_t **pStValor)
{
    *pStValor = kStServerGUIDNet;
}

ZORVALT_EXPORT void getServerNameNetW(const char16_t **pStValor)
{
    *pStValor = kStServerNameNet;
}

ZORVALT_EXPORT void getServerPublicTW(const char16_t **pStValor)
{
    *pStValor = kStPublicKeyToken;
}

ZORVALT_EXPORT void CambiarAltura(int Alto)
{
    CambiarAlturaProceso(Alto);
}

ZORVALT_EXPORT void CambiarTamano(int Alto, int Ancho)
{
    CambiarTamanoProceso(Alto, Ancho);
}

ZORVALT_EXPORT void CambiarTamanoW(const char16_t *Alto, const char16_t *Ancho)
{
    CambiarTamanoProceso(textoDe(Alto), textoDe(Ancho));
}
