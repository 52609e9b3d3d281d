#pragma once
// Small helpers shared by the library's own files.

#include "rtl/OsInfo.h"

#include <QChar>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstdlib>

// Unit and action letters are ASCII: only a to z are upper-cased, so no other
// letter can turn into one of them.
inline QChar mayusculaAscii(QChar pCh)
{
    if (pCh >= u'a' && pCh <= u'z')
        return QChar(pCh.unicode() - (u'a' - u'A'));
    return pCh;
}

// 10 to the power pSmPotencia; a negative power as the reciprocal of the
// positive one, so that -2 gives the nearest value to 0.01.
inline long double potenciaDiez(qint16 pSmPotencia)
{
    const long double positiva = std::pow(10.0L, std::abs(int(pSmPotencia)));
    return pSmPotencia < 0 ? 1.0L / positiva : positiva;
}

// The running program's file name without ".exe" (every occurrence, any case).
inline QString nombreEjecutable()
{
    QString lStNombre = QFileInfo(rtl::exeName()).fileName();
    lStNombre.remove(QStringLiteral(".exe"), Qt::CaseInsensitive);
    return lStNombre;
}
