#pragma once

// The import and export page: defaults of project loading, DICOM import,
// structure import and export and 3D model import, all as setting rows.

#include "settingsui/SettingsFormBase.h"

namespace krv::settings {

class ImportExportForm : public SettingsFormBase {
    Q_OBJECT
public:
    explicit ImportExportForm(QWidget* parent = nullptr);

    void setupConnections() override {}
    QString title() const override;
};

}  // namespace krv::settings
