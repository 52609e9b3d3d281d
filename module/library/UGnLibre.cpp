/*
 * Builds the shared library from its definition, binds its components and only then publishes it
 * through DtmGnLibre.
 */
#include "library/UGnLibre.h"

#include "db/Definition.h"

TDtmGnLibre *DtmGnLibre = nullptr;

std::array<rtl::DateTime, 5> gArCronometros{};

TDtmGnLibre::TDtmGnLibre(QObject *AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("DtmGnLibre"));
    db::loadDefinition(this, QStringLiteral(":/library/UGnLibre.dfm.json"));
    EnlazarComponentesLog();
    EnlazarComponentesConsultas();
    DtmGnLibre = this;
}

TDtmGnLibre::~TDtmGnLibre()
{
    // Destroying an older instance leaves a newer one published.
    if (DtmGnLibre == this)
        DtmGnLibre = nullptr;
}
