/*
 * Holds the fixed table of providers and looks them up by name. The fields of an entry decide what
 * ProviderService allows: an empty main table refuses deltas, an empty own statement makes the
 * client's text mandatory, and a false fourth field refuses execution.
 */
#include "ProviderCatalog.h"

namespace appserver
{

const QList<ProviderInfo> &providers()
{
    // Built on the first call and never changed, so the pointers findProvider returns stay valid
    // while the program runs. Entries are positional, in the field order of ProviderInfo. PAS_MBOX
    // is listed as protected for DtsPGnUsuar, so applyDelta drops it from a delta instead of
    // refusing the delta.
    static const QList<ProviderInfo> catalog{
        {QStringLiteral("DtsOrvalt"),
         QStringLiteral("NM_SAPMC"),
         QStringLiteral("SELECT COD_UNEG, COD_CCOS, COD_CUEN, VAL_TRAN, NAT_TRAN, OBS_ERVA, "
                        "NIT_TERC FROM NM_SAPMC WHERE FEC_PROC = :PDTFEC_PROC"),
         true,
         {}},
        {QStringLiteral("DtsTerce"),
         QStringLiteral("GN_TERCE"),
         QStringLiteral("SELECT NOM_TERC, APE_TERC FROM GN_TERCE WHERE COD_EMPR = :PSMCOD_EMPR "
                        "AND COD_TERC = :PFLCOD_TERC"),
         true,
         {}},
        {QStringLiteral("DtsGnEmpre"),
         QStringLiteral("GN_EMPRE"),
         QStringLiteral("SELECT * FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR"),
         true,
         {}},
        {QStringLiteral("DtsPGnUempr"),
         QStringLiteral("GN_UEMPR"),
         QStringLiteral("SELECT * FROM GN_UEMPR WHERE COD_USUA = :P_COD_USUA"),
         true,
         {}},
        {QStringLiteral("DtsPTemporal"), QString(), QString(), true, {}},
        {QStringLiteral("DtsPGnDloge"),
         QStringLiteral("GN_DLOGE"),
         QStringLiteral("SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, "
                        "TXT_ERRO FROM GN_DLOGE WHERE COD_EMPR = :PSM_COD_EMPR AND "
                        "RMT_LOGP = :PIN_RMT_LOGP"),
         true,
         {}},
        {QStringLiteral("DtsPGnNotas"), QStringLiteral("GN_NOTAS"), QString(), true, {}},
        {QStringLiteral("DtsPExiste"), QString(), QString(), false, {}},
        {QStringLiteral("DtsPGnUsuar"),
         QStringLiteral("GN_USUAR"),
         QStringLiteral("SELECT COD_USUA, NOM_USUA FROM GN_USUAR"),
         true,
         {QStringLiteral("PAS_MBOX")}},
        {QStringLiteral("DtsPGnConot"), QStringLiteral("GN_CONOT"), QString(), true, {}},
        {QStringLiteral("DtsPGnNfile"), QStringLiteral("GN_NFILE"), QString(), true, {}},
    };
    return catalog;
}

const ProviderInfo *findProvider(const QString &name)
{
    // Spaces around the given name are ignored too: " dtsterce " finds DtsTerce.
    for (const ProviderInfo &provider : providers())
        if (provider.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &provider;
    return nullptr;
}

} // namespace appserver
