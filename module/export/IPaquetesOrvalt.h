#pragma once
// Movement rows that reach cdsOrvalt in packets rather than all at once: the
// export run walks each packet and asks for the next at its end. A source
// that brings every row in one fetch needs none of this.

class SClientDataSet;

class IPaquetesOrvalt
{
public:
    virtual ~IPaquetesOrvalt() = default;

    // The rows of every packet together.
    virtual int TotalDeFilas() const = 0;
    // Replaces the rows of pCdsOrvalt with the next packet; false, leaving
    // pCdsOrvalt as it is, when none is left. Raises the fetch's error.
    virtual bool CargarSiguiente(SClientDataSet &pCdsOrvalt) = 0;
};
