#pragma once
// The compact form of a fetch's rows, as the application server streams
// them (appserver/PROTOCOL.md, "Compact packets"): the column definitions
// and parameters once, then packets of rows with a null bitmap per row,
// numbers in binary and texts as length-prefixed UTF-8, then an end frame
// with the outcome. The writer appends frames to a byte buffer; the reader
// takes the bytes as they arrive and hands over each packet once its frame
// is complete, decoded straight into the packet's record store.

#include "db/DataPacket.h"
#include "wire/WireExport.h"

#include "rtl/Exception.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <string>

namespace wire
{

namespace compact
{

// The column definitions and parameters: the first frame of a stream.
LURIEN_WIRE_EXPORT void appendHeader(std::string &out, const db::FieldDefs &fieldDefs,
                                     const db::Params &params);
// The rows of `packet` (columns as the header gave them): one frame.
LURIEN_WIRE_EXPORT void appendRows(std::string &out, const db::DataPacket &packet);
// The last frame of a stream that gave every row (`rows` in all).
LURIEN_WIRE_EXPORT void appendSuccess(std::string &out, qint64 rows);
// The last frame of a stream that failed: the error's class name (as the
// JSON errors give it) and message.
LURIEN_WIRE_EXPORT void appendFailure(std::string &out, const QString &className,
                                      const QString &message);
// The last frame of a stream the server broke off (it is stopping) after
// `rows` rows: the rows sent are good, the rest was never read; `message`
// says why.
LURIEN_WIRE_EXPORT void appendCut(std::string &out, qint64 rows, const QString &message);

} // namespace compact

// A stream that ended before its end frame, or with the cut frame: the rows
// taken so far are good and the rest may be asked for again (from another
// server). Never a failure of the statement.
class LURIEN_WIRE_EXPORT StreamCut : public rtl::DatabaseError
{
public:
    using rtl::DatabaseError::DatabaseError;
};

class LURIEN_WIRE_EXPORT CompactPacketReader
{
public:
    // Takes each packet in order; returns false to read no further.
    using Take = std::function<bool(db::DataPacket &&)>;

    explicit CompactPacketReader(Take take);

    // Decodes the frames the bytes complete and keeps an incomplete one's
    // bytes for the next call. Returns false once `take` has asked to stop
    // or the end frame has been read. rtl::DatabaseError for malformed bytes;
    // an end frame that carries a failure raises it with its class; the cut
    // frame raises StreamCut.
    bool feed(const char *data, std::size_t size);
    // After the last bytes: StreamCut unless the end frame came (a cut
    // stream is never a short success).
    void finish() const;

    bool headerRead() const { return m_headerRead; }
    bool ended() const { return m_ended; }
    // The server broke the stream off with the cut frame.
    bool cut() const { return m_cut; }
    const db::FieldDefs &fieldDefs() const { return m_fieldDefs; }
    const db::Params &params() const { return m_params; }
    // Rows handed over so far.
    qint64 rows() const { return m_rows; }
    // Bytes waiting for the rest of their frame.
    std::size_t pendingBytes() const { return m_pending.size(); }

private:
    void readFrame(char kind, const char *payload, std::size_t size);

    Take m_take;
    std::string m_pending;
    db::FieldDefs m_fieldDefs;
    db::Params m_params;
    qint64 m_rows = 0;
    bool m_headerRead = false;
    bool m_ended = false;
    bool m_stopped = false;
    bool m_cut = false;
};

} // namespace wire
