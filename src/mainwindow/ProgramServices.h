#pragma once

// Fills the importer registries and adds the window's own check to the
// resources' MetaImage reading. Called once before the first file opens;
// later calls do nothing.
void wireProgramServices();
