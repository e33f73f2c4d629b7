#pragma once

namespace kernel {

class InformationTreeFactory;

// Registers the case record schema with the registry: the three root classes,
// every case record node class and the lists of them, each under its own
// serialised name, plus the older names still accepted when reading.
// Start-up calls it once beside registerInformationTreeTypes; calling it
// again changes nothing.
void registerCaseRecordTypes(InformationTreeFactory& factory);

}  // namespace kernel
