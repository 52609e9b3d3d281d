#pragma once
// What the shared process library's tests have in common: a library instance,
// the process format settings restored after each test, and short ways to
// write dates and times.

#include <gtest/gtest.h>

#include "library/UGnLibre.h"
#include "rtl/FormatSettings.h"

inline rtl::DateTime fecha(int pInAno, int pInMes, int pInDia)
{
    return rtl::DateTime::encodeDate(pInAno, pInMes, pInDia);
}

inline rtl::DateTime hora(int pInHora, int pInMinuto, int pInSegundo = 0, int pInMs = 0)
{
    return rtl::DateTime::encodeTime(pInHora, pInMinuto, pInSegundo, pInMs);
}

inline rtl::DateTime fechaHora(int pInAno, int pInMes, int pInDia, int pInHora, int pInMinuto)
{
    return rtl::DateTime::encodeDateTime(pInAno, pInMes, pInDia, pInHora, pInMinuto, 0, 0);
}

// A date as text, so that a failed comparison shows which date came back.
inline QString textoFecha(rtl::DateTime pDtFecha)
{
    int ano = 0, mes = 0, dia = 0, h = 0, n = 0, s = 0, ms = 0;
    pDtFecha.decodeDateTime(ano, mes, dia, h, n, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", ano, mes, dia, h, n, s, ms);
}

// The library under the suite's Spanish settings (decimal comma), as the
// processes run; a test may change the settings, they are put back after it.
class GnLibreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_guardados = rtl::formatSettings();
        rtl::formatSettings() = rtl::FormatSettings::spanish();
    }
    void TearDown() override { rtl::formatSettings() = m_guardados; }

    TDtmGnLibre lib;

private:
    rtl::FormatSettings m_guardados;
};

// As GnLibreTest, for tables of cases.
template <typename Caso>
class GnLibreTablaTest : public GnLibreTest, public ::testing::WithParamInterface<Caso>
{
};
