// libZOpParams.so: keeps one launch text per process, written by the menu
// host before it starts a program and read (then cleared) by the program.

#include "ZOpParams.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>

#define ZOPPARAMS_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

QMutex gMtxParams;
QString gStParams;

} // namespace

ZOPPARAMS_EXPORT void GetParams(rtl::BSTR *pStParams)
{
    if (pStParams == nullptr)
        return;
    QMutexLocker lBloqueo(&gMtxParams);
    rtl::bstrAssign(*pStParams, gStParams);
}

ZOPPARAMS_EXPORT void SetParams(rtl::BSTR pStParams)
{
    const QString lStParams = rtl::bstrToQString(pStParams);
    QMutexLocker lBloqueo(&gMtxParams);
    gStParams = lStParams;
}
