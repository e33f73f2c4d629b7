#pragma once

#include <QDate>
#include <QImage>
#include <QMap>
#include <QString>
#include <QTime>

namespace dcm {

// A series as the prescan finds it and the scanner store and scan cache keep
// it. The preview is a QImage, which any thread may make; the browser turns
// it into a pixmap on the GUI thread.
struct SeriesRecord {
    QString key;
    bool isQueryResult = false;
    bool isQvnDcm = false;
    QString uid;
    int number = -1;
    QString descr;
    QDate date;
    QTime time;
    QString modality;
    QString photometricInterpretation;
    QString sopClassUID;
    int elements = 0;
    QString transferSyntax;
    QString bodyPartExamined;
    QString anatomicalRegion;
    QString laterality;
    bool temporal = false;
    bool retired = false;
    bool enhanced = false;
    bool colored = false;
    bool ofSupportedModality = false;
    bool hasCompleteGeometry = false;
    int rows = 0;
    int columns = 0;
    int planes = 0;
    double xSpacing = 0.0;
    double ySpacing = 0.0;
    double zSpacing = 0.0;
    QString imageType2;
    QImage previewData;
    // Files per distinct validation text of the series' files.
    QMap<QString, int> ValiSums;

    bool hasPhotometricInterpretation() const { return photometricInterpretation != QLatin1String("UNKNOWN"); }
};

}  // namespace dcm
