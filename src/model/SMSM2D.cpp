#include "model/SMSM2D.h"

#include <iostream>

namespace vorl {

SMSM2D::~SMSM2D() = default;

vtkPolyData* SMSM2D::exportAs2DVTKPolyData(Groups groups, bool masses, bool springs, bool faces,
                                           bool facesAsLines,
                                           std::map<int, int>* massIDToPointIndex)
{
    return exportPolyData(groups, masses, springs, faces, facesAsLines, massIDToPointIndex);
}

void SMSM2D::importFrom2DVTKPolyData(vtkPolyData* polyData, std::string group,
                                     bool linesAreFaces)
{
    importPolyData(polyData, nullptr, group, linesAreFaces);
}

SoSeparator* SMSM2D::exportAsInventorSceneGraph(Groups groups, bool masses, bool springs,
                                                bool faces)
{
    return exportAs2DInventorSceneGraph(groups, masses, springs, faces, false);
}

SoSeparator* SMSM2D::exportAs2DInventorSceneGraph(Groups, bool, bool, bool, bool)
{
    std::cerr << "\"SMSM2D::exportAs2DInventorSceneGraph\" is not implemented, if Open Inventor "
                 "support is missing.\n";
    return nullptr;
}

void SMSM2D::importFromInventorSceneGraph(SoNode* node, std::string group)
{
    importFrom2DInventorSceneGraph(node, group, false);
}

void SMSM2D::importFrom2DInventorSceneGraph(SoNode*, std::string, bool)
{
    std::cerr << "\"SMSM2D::importFrom2DInventorSceneGraph\" is not implemented, if Open "
                 "Inventor support is missing.\n";
}

}  // namespace vorl
