#pragma once

namespace appserver
{

// The engine's process-wide settings, before its first connection opens.
// Its memory statistics stay off: kept, every allocation and release of
// every connection takes one mutex of the whole process, and the threads
// that stream at once then queue on it (most of their time under many
// exports). False when the engine was already in use: the setting then
// does not apply.
bool configureSqliteEngine();

} // namespace appserver
