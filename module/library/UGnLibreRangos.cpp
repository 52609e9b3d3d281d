// Intersection of two ranges of variants (numbers, dates or texts).

#include "library/UGnLibre.h"

TArrayVar TDtmGnLibre::IntersecRangNum(const rtl::Variant &pVrRango1Izq,
                                       const rtl::Variant &pVrRango1Der,
                                       const rtl::Variant &pVrRango2Izq,
                                       const rtl::Variant &pVrRango2Der) const
{
    // On a tie the second range's bound is taken.
    const rtl::Variant &inferior = pVrRango1Izq > pVrRango2Izq ? pVrRango1Izq : pVrRango2Izq;
    const rtl::Variant &superior = pVrRango1Der < pVrRango2Der ? pVrRango1Der : pVrRango2Der;
    if (inferior > superior)
        return {rtl::Variant::null(), rtl::Variant::null()};
    return {inferior, superior};
}
