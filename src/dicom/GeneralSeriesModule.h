#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class GeneralSeriesModule : public DicomModule {
public:
    GeneralSeriesModule(DcmItem* item, UidCreation creation);
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    std::string newUid() const override;

    QString getModality() const;
    QString getSeriesInstanceUid() const;
    QStringList getScanningSequence() const;
    QStringList getSequenceVariant() const;
    // "no_UID" followed by whichever of Modality, Series Number, Date, Time
    // and Description are present, each after a backslash.
    QString getSubstituteSeriesUid() const;

    void setModality(const QString& modality, bool replace);
    void setSeriesDate(const QDate& date, bool replace);
    void setSeriesTime(const QTime& time, bool replace);
    void setSeriesNumber(int number, bool replace);
    void setSeriesDescription(const QString& text, bool replace);
    void setOperatorsName(const PersonName& name, bool replace);
};

}  // namespace dcm
