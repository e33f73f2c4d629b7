#pragma once

// Puts the real readers, importers and file helpers of the program in place
// of the resource folder's stand-ins and fills the importer registries.
// Called once before the first file opens; later calls do nothing.
void wireProgramServices();
