#include "library/UGnLibre.h"

TDtmGnLibre *DtmGnLibre = nullptr;

std::array<rtl::DateTime, 5> gArCronometros{};

TDtmGnLibre::TDtmGnLibre(QObject *AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("DtmGnLibre"));
    DtmGnLibre = this;
}

TDtmGnLibre::~TDtmGnLibre()
{
    if (DtmGnLibre == this)
        DtmGnLibre = nullptr;
}
