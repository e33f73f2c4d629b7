#pragma once

#include "project/CaseUpdaterInterface.h"

#include <QImage>
#include <QString>

namespace kernel {

// 3.0.0 to 3.3.0: per-mesh texture file lists become one texture image
// database keyed by the MD5 of the image pixels.
class CaseUpdaterTo340 : public CaseUpdaterInterface {
public:
    bool update(MedicalCaseRecord* caseRecord, ProjectResourceManager* resources) override;
    std::vector<FileFormatVersion> sourceVersions() const override;
    FileFormatVersion targetVersion() const override { return {3, 4, 0}; }

    static int findTextureResourceId(const std::string& fileName, ProjectResourceManager* resources);
    static QString imageContentHash(const QImage& image);
};

// 3.4.0: the orientation widget settings of a snapshot's four viewport
// states fold into one snapshot setting.
class CaseUpdaterTo350 : public CaseUpdaterInterface {
public:
    bool update(MedicalCaseRecord* caseRecord, ProjectResourceManager* resources) override;
    std::vector<FileFormatVersion> sourceVersions() const override { return {{3, 4, 0}}; }
    FileFormatVersion targetVersion() const override { return {3, 5, 0}; }
};

// 3.5.0: the study and acquisition level dissolves into the record root.
class CaseUpdaterTo400 : public CaseUpdaterInterface {
public:
    bool update(MedicalCaseRecord* caseRecord, ProjectResourceManager* resources) override;
    std::vector<FileFormatVersion> sourceVersions() const override { return {{3, 5, 0}}; }
    FileFormatVersion targetVersion() const override { return {4, 0, 0}; }

    // Drops the first six "::" parts of a legacy link (study level).
    static std::string bendLink(const std::string& text);
};

}  // namespace kernel
