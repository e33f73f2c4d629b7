#pragma once

#include "caselayer/CaseLayer.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "support/RecordStoreOf.h"

// The datasets panel over a record of the test's, with the case layer that
// changes the record's datasets tree, as the window wires them.
struct LayeredDatasetsPanel {
    LayeredDatasetsPanel()
    {
        layer.setRecordStore(&store);
        panel.setCaseLayer(&layer);
    }
    kernel::MedicalCaseRecord record;
    RecordStoreOf store{[this] { return &record; }};
    KRV_ResourceManager resources{nullptr, nullptr};
    krv::CaseLayer layer{&resources};
    DatasetsControlsPanel panel;
};
